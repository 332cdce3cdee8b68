#pragma once

#include <windows.h>

#include "ui/display_scale.h"
#include "ui/form.h"

namespace board {

// An edit box of the form as the system's edit control, child childId of
// parent, shown, with its text, alignment, border and enabled state, and no
// limit on its length. A multi-line box scrolls vertically and takes Enter
// as a line break. Placed for a display of scale's DPI. Null when the system
// refused.
HWND CreateEditBox(const FormControl& control, HWND parent, int childId,
                   const DisplayScale& scale = {});

}  // namespace board
