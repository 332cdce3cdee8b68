#include "ui/windows/fonts.h"

#include <windows.h>

#include "ui/windows/display_dpi.h"
#include "ui/windows/wide_text.h"

namespace board {
namespace {

// The system gives its font's height for the system DPI; on a monitor of
// another DPI it is scaled from that.
UniqueFont SystemMessageFont(int dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                               &metrics, 0)) {
    return UniqueFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  }
  const int systemDpi = SystemDpi();
  if (systemDpi > 0 && dpi != systemDpi) {
    metrics.lfMessageFont.lfHeight =
        ::MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi);
  }
  return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace

UniqueFont CreateFormFont(const Font& font, const DisplayScale& scale) {
  if (font.family == nullptr) return SystemMessageFont(scale.Dpi());
  // A negative height asks for the character height.
  return UniqueFont(::CreateFontW(
      -scale.Of(font.height), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
      GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
      DEFAULT_PITCH | FF_DONTCARE, WideFromText(font.family).c_str()));
}

}  // namespace board
