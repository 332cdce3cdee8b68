#pragma once

namespace board {

class MainWindow;

// The program's one loop: waits for a window message or for the server's
// waitables, lets the server handle what is ready and the window look at
// each message first (MainWindow::PreHandle), then translates and delivers
// the rest. Returns the quit code once the window has been destroyed.
int RunMessageLoop(MainWindow& window);

}  // namespace board
