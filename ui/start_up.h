#pragma once

#include "ui/window.h"

namespace board {

// The start-up order every platform's RunProgram follows:
//   1. PrepareProcess();
//   2. what the toolkit needs before a window (Qt: the termination signals
//      and the application object);
//   3. the window, made hidden; one that cannot be made is reported with
//      ReportWindowNotMade;
//   4. OpenFirstPage, then the window shown centred and active;
//   5. the event loop until the window is closed; then the window goes with
//      its server.

// Fatal errors reported from here on, large blocks kept out of the heap, and
// the run directory (where the store lies) made current.
void PrepareProcess();
// The fatal error for a main window that could not be made.
[[noreturn]] void ReportWindowNotMade();
// The page the window opens on.
void OpenFirstPage(Window& window);

}  // namespace board
