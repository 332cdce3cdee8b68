#include "ui/windows/drag_rule.h"

namespace board {
namespace {

// The system's own move, as from a title bar: it follows the mouse until
// the button is released, and returns then.
void MoveWithMouse(HWND window, POINT screenPoint) {
  ::ReleaseCapture();
  ::SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION,
                 MAKELPARAM(screenPoint.x, screenPoint.y));
}

}  // namespace

bool ApplyDragRule(const MSG& message, const Form& form,
                   const ControlHandles& controls) {
  if (message.message != WM_LBUTTONDOWN) return false;
  HWND window = controls.Of(ControlId::MainWindow);
  if (message.hwnd == window) {
    MoveWithMouse(window, message.pt);
    return false;
  }
  const std::optional<ControlId> id = controls.IdOf(message.hwnd);
  if (!id || *id == ControlId::MainWindow ||
      !MovesWindow(form.Control(*id).kind)) {
    return false;
  }
  MoveWithMouse(window, message.pt);
  return true;
}

}  // namespace board
