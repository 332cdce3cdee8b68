#include "ui/windows/mouse_states.h"

#include <windowsx.h>

namespace board {
namespace {

bool IsInside(HWND hwnd, LPARAM lParam) {
  RECT area;
  ::GetClientRect(hwnd, &area);
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return ::PtInRect(&area, point) != 0;
}

bool IsMouseMessage(UINT message) {
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_LBUTTONUP ||
         message == WM_CAPTURECHANGED || message == WM_ENABLE;
}

// Takes or lets go of the capture as the rules want it. Letting go sends
// WM_CAPTURECHANGED back here, which finds the rules already without it.
void SyncCapture(HWND hwnd, bool wanted) {
  const bool held = ::GetCapture() == hwnd;
  if (wanted && !held) ::SetCapture(hwnd);
  if (!wanted && held) ::ReleaseCapture();
}

}  // namespace

std::optional<PictureButtonStates::Reaction> MouseStates::React(HWND hwnd,
                                                                UINT message,
                                                                WPARAM wParam,
                                                                LPARAM lParam) {
  if (!IsMouseMessage(message)) return std::nullopt;
  const PictureButtonStates::Reaction reaction =
      Judge(hwnd, message, wParam, lParam);
  SyncCapture(hwnd, states_.Captures());
  return reaction;
}

PictureButtonStates::Reaction MouseStates::Judge(HWND hwnd, UINT message,
                                                 WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      return states_.MouseMoved(IsInside(hwnd, lParam),
                                (wParam & MK_LBUTTON) != 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return states_.LeftPressed(IsInside(hwnd, lParam));
    case WM_LBUTTONUP:
      return states_.LeftReleased(IsInside(hwnd, lParam));
    case WM_CAPTURECHANGED:
      // Another window took the capture: the pointer is no longer ours.
      if (states_.Captures() && reinterpret_cast<HWND>(lParam) != hwnd) {
        return states_.MouseLeft();
      }
      return {};
    default:  // WM_ENABLE
      return states_.EnabledChanged(wParam != 0);
  }
}

}  // namespace board
