#pragma once

#include <windows.h>

#include "ui/form.h"
#include "ui/windows/control_handles.h"

namespace board {

// The window's keys, looked at before they reach the control with the
// focus: Escape without Ctrl, Shift or Alt asks the window to close, from
// every control (the multi-line log box would otherwise take it); Tab and
// Shift+Tab move the focus along the form's Tab stops that are shown and
// enabled. True when message was one of these keys and is used up; every
// other key, Enter among them, goes on unchanged.
bool ApplyKeyboardRule(const MSG& message, const Form& form,
                       const ControlHandles& controls);

}  // namespace board
