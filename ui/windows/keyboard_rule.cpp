/*
 * Looks at key-down messages sent to the main window or any window inside it before they are
 * dispatched. Escape closes the window, and Tab moves the focus. MoveFocus asks NextTabStop for
 * the stop after the focused control, passing a test that skips controls with no window or that
 * are hidden or disabled.
 */
#include "ui/windows/keyboard_rule.h"

#include "ui/tab_stops.h"

namespace board {
namespace {

// GetKeyState sets the high bit while the key is down, which makes the result negative.
bool IsHeld(int key) { return ::GetKeyState(key) < 0; }

bool IsInWindow(HWND hwnd, HWND window) {
  return hwnd == window || ::IsChild(window, hwnd);
}

// One-line boxes get all their text selected, as a dialog does, so that
// typing replaces it.
void FocusTabStop(HWND hwnd, const FormControl& control) {
  ::SetFocus(hwnd);
  if (control.kind == ControlKind::OneLineEdit) {
    ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
  }
}

void MoveFocus(const Form& form, const ControlHandles& controls, bool forward) {
  const auto available = [&controls](ControlId id) {
    HWND hwnd = controls.Of(id);
    return hwnd != nullptr && ::IsWindowVisible(hwnd) &&
           ::IsWindowEnabled(hwnd);
  };
  const std::optional<ControlId> next = NextTabStop(
      form.tabOrder, controls.IdOf(::GetFocus()), forward, available);
  if (next) FocusTabStop(controls.Of(*next), form.Control(*next));
}

}  // namespace

bool ApplyKeyboardRule(const MSG& message, const Form& form,
                       const ControlHandles& controls) {
  HWND window = controls.Of(ControlId::MainWindow);
  if (message.message != WM_KEYDOWN || !IsInWindow(message.hwnd, window)) {
    return false;
  }
  // Escape is sent on as WM_CLOSE, so the window's own close handling runs.
  if (message.wParam == VK_ESCAPE && !IsHeld(VK_CONTROL) && !IsHeld(VK_SHIFT) &&
      !IsHeld(VK_MENU)) {
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  // Shift only sets the direction, while Ctrl or Alt with Tab lets the key through.
  if (message.wParam == VK_TAB && !IsHeld(VK_CONTROL) && !IsHeld(VK_MENU)) {
    MoveFocus(form, controls, !IsHeld(VK_SHIFT));
    return true;
  }
  return false;
}

}  // namespace board
