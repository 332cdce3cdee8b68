#pragma once

#include <windows.h>

#include "ui/form.h"
#include "ui/windows/control_handles.h"

namespace board {

// The window has no title bar; a left-button press stands in for a press on
// one, looked at before it is delivered. On the window itself it starts a
// move of the window and is then delivered; on a picture box or a label it
// starts the move and is used up (true); on any other control it is only
// delivered.
bool ApplyDragRule(const MSG& message, const Form& form,
                   const ControlHandles& controls);

}  // namespace board
