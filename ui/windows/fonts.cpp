#include "ui/windows/fonts.h"

#include <windows.h>

#include "ui/windows/wide_text.h"

namespace board {
namespace {

UniqueFont SystemMessageFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                               &metrics, 0)) {
    return UniqueFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  }
  return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace

UniqueFont CreateFormFont(const Font& font) {
  if (font.family == nullptr) return SystemMessageFont();
  // A negative height asks for the character height.
  return UniqueFont(::CreateFontW(
      -font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
      DEFAULT_PITCH | FF_DONTCARE, WideFromText(font.family).c_str()));
}

}  // namespace board
