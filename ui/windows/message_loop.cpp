#include "ui/windows/message_loop.h"

#include <windows.h>

#include <array>
#include <span>

#include "net/message_server.h"
#include "ui/windows/main_window.h"

namespace board {
namespace {

// Waits until a message is there or one of the server's objects is
// signalled, and then lets the server handle what is ready. Input already in
// the queue ends the wait at once, seen before or not.
void WaitForInput(MainWindow& window) {
  MessageServer* server = window.LiveServer();
  std::array<HANDLE, MAXIMUM_WAIT_OBJECTS - 1> handles = {};
  DWORD count = 0;
  if (server != nullptr) {
    for (const Waitable waitable : server->Waitables()) {
      if (count == handles.size()) break;
      handles[count++] = reinterpret_cast<HANDLE>(waitable);
    }
  }
  const DWORD woken = ::MsgWaitForMultipleObjectsEx(
      count, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (server != nullptr && woken < WAIT_OBJECT_0 + count) {
    server->HandleReadiness();
  }
}

}  // namespace

int RunMessageLoop(MainWindow& window) {
  MSG message;
  for (;;) {
    WaitForInput(window);
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
      if (window.PreHandle(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace board
