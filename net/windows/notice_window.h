#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/deadline_timer.h"
#include "net/windows/winsock.h"

namespace board {

// Where Windows tells the window thread about the server: a hidden
// message-only window that gets the sockets' notices (WSAAsyncSelect) and
// the deadline's WM_TIMER. Both are messages, which every loop of the thread
// dispatches, the system's own included (menus, scroll-bar tracking, moving
// and sizing, message boxes), so serving goes on whichever loop runs.
//
// WSAAsyncSelect rather than completion-port readiness: its notices are
// window messages already, per socket, for the sockets that are ready only,
// and need no thread of their own to bring them to the window thread; a
// server of a few thousand connections is far below where the message
// queue's limit would matter (one notice per socket and event waits at a
// time, as Winsock posts the next only after the re-enabling call).
class NoticeWindow {
 public:
  // What a socket's notice says: the FD_* event and its error code.
  using SocketSink = std::function<void(SOCKET, long event, int error)>;

  NoticeWindow();
  ~NoticeWindow();
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;

  bool IsValid() const;
  // Signalled while something is ready: what a loop that waits for objects
  // instead of messages waits on (it must still dispatch the thread's
  // messages, which bring the notices).
  HANDLE WakeEvent() const { return wake_; }
  void SetSink(SocketSink sink) { sink_ = std::move(sink); }

  // Notices for events (FD_*) of socket; 0 stops them. Selecting anew also
  // posts a notice for every selected event that holds already.
  bool Select(SOCKET socket, long events);

  // The deadline: a moment on the monotonic clock, or DeadlineTimer::kNever.
  void ArmDeadline(std::int64_t moment);
  bool DeadlineDue() const;

  // Something is ready: signals the wake event and asks for a turn.
  void Wake();
  void ClearWake();

  // From now on turn runs, on the window thread, whenever something is
  // ready; it returns false once its owner (and with it this window) is gone.
  void CallWhenReady(std::function<bool()> turn);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam);
  void OnDeadlineTimer();
  void AskForTurn(bool leftOver);
  void RunTurn();

  HWND window_ = nullptr;
  HANDLE wake_ = nullptr;
  SocketSink sink_;
  std::function<bool()> turn_;
  std::int64_t deadline_ = 0;
  bool turnAsked_ = false;
  bool turning_ = false;
};

// The deadline timer is the notice window's WM_TIMER, once a poller watches
// it; until then it only remembers its moment.
struct DeadlineTimer::State {
  std::shared_ptr<NoticeWindow> window;
};

}  // namespace board
