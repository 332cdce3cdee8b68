#include "ui/windows/message_loop.h"

#include <windows.h>

#include "ui/windows/main_window.h"

namespace board {

// The server needs nothing of this loop but that it dispatches: its
// readiness comes as messages to a window of its own.
int RunMessageLoop(MainWindow& window) {
  MSG message;
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got < 0) return -1;
    if (window.PreHandle(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace board
