/*
 * A Surface paints its background colour from ControlColours, then the form's picture decoded at
 * the last scale, then its window text on top. It also answers its child edit boxes' colour
 * requests through the same ControlColours.
 */
#include "ui/windows/surface.h"

#include <string>

#include "ui/windows/window_text.h"

namespace board {

void Surface::SetScale(const DisplayScale& scale) {
  // When the form gives no picture, picture_ is left as it was.
  if (control_.pictures[0] != nullptr) {
    picture_ = DecodeBitmapPicture(control_.pictures[0](), scale);
  }
}

LRESULT Surface::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted = 0;
  if (HandlePainting(message, painted)) return painted;
  switch (message) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // A null brush from Prepare falls through to the default handling.
      if (HBRUSH brush = colours_.Prepare(reinterpret_cast<HWND>(lParam),
                                          reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
  }
  return Default(message, wParam, lParam);
}

void Surface::Paint(HDC dc) {
  RECT area;
  ::GetClientRect(Hwnd(), &area);
  ::FillRect(dc, &area, colours_.Background(control_.id));
  DrawBitmapPicture(dc, picture_, 0, 0);
  PaintText(dc, area);
}

void Surface::PaintText(HDC dc, const RECT& area) {
  const std::wstring text = WindowText(Hwnd());
  // With an empty text, the DC's font and colours are left untouched.
  if (text.empty()) return;
  const HGDIOBJ previous =
      font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  ::SetTextColor(dc, ColourRef(control_.textColour));
  ::SetBkMode(dc, TRANSPARENT);
  RECT box = area;
  // Any alignment other than Centre draws left-aligned.
  const UINT align = control_.align == Align::Centre ? DT_CENTER : DT_LEFT;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (previous != nullptr) ::SelectObject(dc, previous);
}

}  // namespace board
