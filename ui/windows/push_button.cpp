/*
 * The button is drawn here from the form's colours and the current state of MouseStates. The click
 * fires either on a mouse release that the button rules accept or on Space released while the
 * button has the focus.
 */
#include "ui/windows/push_button.h"

#include <string>

#include "ui/windows/gdi_handles.h"
#include "ui/windows/window_text.h"

namespace board {

LRESULT PushButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The button takes the focus on a press, before the rules see the message, so the face later
  // gets its focus colour and Space can click it.
  if (message == WM_LBUTTONDOWN) ::SetFocus(Hwnd());
  if (const auto reaction = mouse_.React(Hwnd(), message, wParam, lParam)) {
    Apply(*reaction);
    return 0;
  }
  LRESULT painted = 0;
  if (HandlePainting(message, painted)) return painted;
  switch (message) {
    // Only the face colour depends on the focus, so repainting is enough.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(Hwnd(), nullptr, FALSE);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && click_) click_();
      return 0;
    // The font is only kept and is not destroyed here; it is selected into the DC while the
    // caption is drawn.
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
  }
  return Default(message, wParam, lParam);
}

void PushButton::Apply(PictureButtonStates::Reaction reaction) {
  if (reaction.repaint) {
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
    ::UpdateWindow(Hwnd());
  }
  if (reaction.click && click_) click_();
}

Colour PushButton::FaceColour() const {
  // Any state other than Normal takes the hover colour, ahead of the focus colour.
  if (mouse_.States().Current() != PictureButtonStates::State::Normal) {
    return control_.hoverBackground;
  }
  return ::GetFocus() == Hwnd() ? control_.focusBackground
                                : control_.background;
}

void PushButton::Paint(HDC dc) {
  RECT area;
  ::GetClientRect(Hwnd(), &area);
  const UniqueBrush face(::CreateSolidBrush(ColourRef(FaceColour())));
  ::FillRect(dc, &area, face.Get());
  const bool pressed =
      mouse_.States().Current() == PictureButtonStates::State::Pressed;
  ::DrawEdge(dc, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  PaintCaption(dc, area);
}

void PushButton::PaintCaption(HDC dc, RECT area) {
  const std::wstring caption = WindowText(Hwnd());
  // When no font was set this stays null, so the DC's own font is used and nothing is put back.
  const HGDIOBJ previous =
      font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  ::SetTextColor(dc, ColourRef(control_.textColour));
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (previous != nullptr) ::SelectObject(dc, previous);
}

}  // namespace board
