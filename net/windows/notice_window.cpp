#include "net/windows/notice_window.h"

#include <utility>

#include "net/deadline_timer.h"

namespace board {
namespace {

// The window class is private to this file, so WM_APP's range is free.
constexpr UINT kSocketNotice = WM_APP + 1;
constexpr UINT kTurnMessage = WM_APP + 2;
constexpr UINT_PTR kDeadlineTimer = 1;
constexpr UINT_PTR kTurnTimer = 2;
constexpr std::int64_t kNanosPerMilli = 1'000'000;
constexpr wchar_t kClassName[] = L"BoardServerNotices";

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

bool RegisterClassOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

NoticeWindow::NoticeWindow()
    : wake_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      deadline_(DeadlineTimer::kNever) {
  if (!RegisterClassOnce(&Procedure)) return;
  window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, ThisModule(), nullptr);
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(this));
  }
}

// Notices still queued for the window die with it.
NoticeWindow::~NoticeWindow() {
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  if (wake_ != nullptr) ::CloseHandle(wake_);
}

bool NoticeWindow::IsValid() const {
  return window_ != nullptr && wake_ != nullptr;
}

bool NoticeWindow::Select(SOCKET socket, long events) {
  return ::WSAAsyncSelect(socket, window_, events == 0 ? 0 : kSocketNotice,
                          events) == 0;
}

// WM_TIMER comes only when nothing else waits, after input and painting, and
// USER_TIMER_MINIMUM apart at the least: right for deadlines, which are all
// hundreds of milliseconds long. One already past wakes at once.
void NoticeWindow::ArmDeadline(std::int64_t moment) {
  deadline_ = moment;
  if (moment == DeadlineTimer::kNever) {
    ::KillTimer(window_, kDeadlineTimer);
    return;
  }
  const std::int64_t left = moment - MonotonicNow();
  if (left <= 0) {
    ::KillTimer(window_, kDeadlineTimer);
    Wake();
    return;
  }
  std::int64_t millis = (left + kNanosPerMilli - 1) / kNanosPerMilli;
  if (millis > USER_TIMER_MAXIMUM) millis = USER_TIMER_MAXIMUM;
  ::SetTimer(window_, kDeadlineTimer, static_cast<UINT>(millis), nullptr);
}

bool NoticeWindow::DeadlineDue() const {
  return deadline_ != DeadlineTimer::kNever && deadline_ <= MonotonicNow();
}

void NoticeWindow::Wake() {
  ::SetEvent(wake_);
  if (turn_ && !turnAsked_ && !turning_) AskForTurn(false);
}

void NoticeWindow::ClearWake() { ::ResetEvent(wake_); }

void NoticeWindow::CallWhenReady(std::function<bool()> turn) {
  turn_ = std::move(turn);
  if (::WaitForSingleObject(wake_, 0) == WAIT_OBJECT_0) Wake();
}

// The timer's tick count and the monotonic clock differ a little, so a
// timer that comes early is set again for the rest.
void NoticeWindow::OnDeadlineTimer() {
  if (DeadlineDue()) {
    ::KillTimer(window_, kDeadlineTimer);
    Wake();
  } else {
    ArmDeadline(deadline_);
  }
}

// A turn is asked for once, however many notices come before it runs: a
// posted message, behind the notices already queued, so that one turn takes
// them all. Posted messages are taken before input, painting and timers
// (GetMessage's order), so while input waits the turn comes behind it as a
// timer instead, and the window stays responsive however busy the server
// is. A turn for what earlier turns left waits behind painting too, since a
// server that stays busy would otherwise post one turn after another; a
// fresh one does not: the log's line of the last request leaves the window
// to be painted nearly always when the next request comes, and the timer
// would cost that request USER_TIMER_MINIMUM (10 ms) or more.
void NoticeWindow::AskForTurn(bool leftOver) {
  turnAsked_ = true;
  const DWORD waiting = leftOver ? QS_INPUT | QS_PAINT : QS_INPUT;
  if (HIWORD(::GetQueueStatus(waiting)) != 0 ||
      !::PostMessageW(window_, kTurnMessage, 0, 0)) {
    ::SetTimer(window_, kTurnTimer, USER_TIMER_MINIMUM, nullptr);
  }
}

// A turn whose handler runs a loop of its own (a message box) sees the
// notices of that loop recorded and the turn they ask for refused here, as
// the server refuses a second turn; the outer turn looks again when it ends,
// so nothing is lost. What a turn leaves (it is bounded) keeps the wake
// event signalled, and the next turn is asked for.
void NoticeWindow::RunTurn() {
  ::KillTimer(window_, kTurnTimer);
  turnAsked_ = false;
  if (turning_ || !turn_) return;
  turning_ = true;
  const std::function<bool()> turn = turn_;
  if (!turn()) return;  // this window is gone
  turning_ = false;
  if (::WaitForSingleObject(wake_, 0) == WAIT_OBJECT_0) AskForTurn(true);
}

LRESULT CALLBACK NoticeWindow::Procedure(HWND window, UINT message,
                                         WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<NoticeWindow*>(
      ::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case kSocketNotice:
      if (self->sink_) {
        self->sink_(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam),
                    WSAGETSELECTERROR(lParam));
      }
      return 0;
    case kTurnMessage:
      self->RunTurn();
      return 0;
    case WM_TIMER:
      if (wParam == kDeadlineTimer) self->OnDeadlineTimer();
      if (wParam == kTurnTimer) self->RunTurn();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace board
