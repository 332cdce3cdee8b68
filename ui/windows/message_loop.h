#pragma once

namespace board {

class MainWindow;

// The program's one loop: lets the window look at each message first
// (MainWindow::PreHandle), then translates and delivers the rest, the
// server's notices among them. Returns the quit code once the window has
// been destroyed.
int RunMessageLoop(MainWindow& window);

}  // namespace board
