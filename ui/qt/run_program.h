#pragma once

#include <functional>

namespace board {

class MainWindow;

// Runs the program: the run directory becomes the current directory, the
// window is created hidden, shown centred and active, and the event loop
// runs until the window is closed (关闭, Escape, the window manager's close
// request, SIGTERM or SIGINT). Returns the exit code, 0.
int RunProgram(int argc, char* argv[]);

// The same; afterShown is called once the window is shown, just before the
// event loop starts. Lets a test drive the running program.
int RunProgram(int argc, char* argv[],
               const std::function<void(MainWindow&)>& afterShown);

}  // namespace board
