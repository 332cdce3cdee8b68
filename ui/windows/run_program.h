#pragma once

namespace board {

// Runs the program: the run directory becomes the current directory, the
// window is created hidden, shown centred and active, and the message loop
// runs until the window is destroyed (Escape, the system's close request).
// Returns the exit code, 0. 关闭 and a fatal error end the process from
// inside the loop instead.
int RunProgram();

}  // namespace board
