#include "net/poller.h"

#include <array>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "net/deadline_timer.h"
#include "net/windows/notice_window.h"
#include "net/windows/winsock.h"

namespace board {
namespace {

// What a socket's notices said since the poller last reported it.
enum Seen : unsigned {
  kSeenReadable = 1u << 0,
  kSeenWritable = 1u << 1,
  kSeenClosed = 1u << 2,
  kSeenFailed = 1u << 3,
};

// FD_WRITE only while writability is watched: Windows posts it when the
// selection is made and the socket can take bytes, and after a send that
// failed with WSAEWOULDBLOCK once it can take them again (WSAAsyncSelect,
// Microsoft's Winsock reference). An idle socket thus posts nothing.
long EventsFor(unsigned interest) {
  long events = FD_ACCEPT | FD_READ | FD_CLOSE;
  if ((interest & kWatchWritable) != 0) events |= FD_WRITE;
  return events;
}

unsigned SeenOf(long event, int error) {
  unsigned seen = 0;
  if ((event & (FD_READ | FD_ACCEPT)) != 0) seen |= kSeenReadable;
  if ((event & FD_WRITE) != 0) seen |= kSeenWritable;
  // As epoll reports a hang-up: readable too, so that what is left is read.
  if ((event & FD_CLOSE) != 0) seen |= kSeenClosed | kSeenReadable;
  if (error != 0) seen |= kSeenFailed;
  return seen;
}

}  // namespace

// Per-socket readiness from Winsock's notices (see notice_window.h): each
// notice marks its socket and queues it once; a turn takes the queue's front
// and leaves the rest for the next. Nothing is asked of the sockets that
// have said nothing, so a turn costs the same however many sit idle.
//
// The server expects level-triggered readiness. Winsock's notices are
// re-enabled by the call that takes what they announced: recv for FD_READ,
// accept for FD_ACCEPT, a send failing with WSAEWOULDBLOCK for FD_WRITE, and
// a new notice is posted at once if the condition still holds then; a
// selection made anew posts one for every condition that holds already
// (WSAAsyncSelect, Microsoft's Winsock reference). The server reads after
// every readable report, accepts after every report of the listener, and
// sends until WSAEWOULDBLOCK (socket.cpp), so whatever it leaves is announced
// again; what a turn did not take stays queued here. FD_CLOSE comes once,
// and is reported with whatever else of the socket comes next.
struct Poller::State {
  struct Entry {
    std::uint64_t tag = 0;
    unsigned interest = kWatchNothing;
    unsigned seen = 0;
    bool queued = false;
  };

  std::shared_ptr<NoticeWindow> window = std::make_shared<NoticeWindow>();
  bool nested = false;
  std::unordered_map<SOCKET, Entry> entries;
  // Sockets with something seen, oldest first; one that was forgotten
  // meanwhile is skipped.
  std::deque<SOCKET> queue;
  bool watchesTimer = false;
  std::uint64_t timerTag = 0;
  State* inner = nullptr;
  std::uint64_t innerTag = 0;
  std::array<Waitable, 1> waitables{};
  std::array<Readiness, kMaxPerTurn> ready{};
  std::size_t count = 0;

  void Listen() {
    waitables[0] = reinterpret_cast<Waitable>(window->WakeEvent());
    window->SetSink([this](SOCKET socket, long event, int error) {
      OnNotice(socket, event, error);
    });
  }

  void OnNotice(SOCKET socket, long event, int error) {
    if (!Mark(socket, SeenOf(event, error)) &&
        (inner == nullptr || !inner->Mark(socket, SeenOf(event, error)))) {
      return;  // forgotten since, or an accepted socket not watched yet
    }
    window->Wake();
  }

  bool Mark(SOCKET socket, unsigned seen) {
    const auto found = entries.find(socket);
    if (found == entries.end()) return false;
    found->second.seen |= seen;
    if (!found->second.queued) {
      found->second.queued = true;
      queue.push_back(socket);
    }
    return true;
  }

  bool HasQueued() const { return !queue.empty(); }

  void Report(const Readiness& one) {
    if (count < ready.size()) ready[count++] = one;
  }

  void TakeQueued() {
    while (count < ready.size() && !queue.empty()) {
      const SOCKET socket = queue.front();
      queue.pop_front();
      const auto found = entries.find(socket);
      if (found == entries.end() || !found->second.queued) continue;
      Entry& entry = found->second;
      entry.queued = false;
      Readiness one;
      one.tag = entry.tag;
      one.readable = (entry.seen & kSeenReadable) != 0 &&
                     (entry.interest & kWatchReadable) != 0;
      one.writable = (entry.seen & kSeenWritable) != 0 &&
                     (entry.interest & kWatchWritable) != 0;
      one.peerClosed = (entry.seen & kSeenClosed) != 0;
      one.failed = (entry.seen & kSeenFailed) != 0;
      entry.seen = 0;
      if (one.readable || one.writable || one.peerClosed || one.failed) {
        Report(one);
      }
    }
  }
};

Poller::Poller() : state_(std::make_unique<State>()) { state_->Listen(); }

Poller::~Poller() = default;

bool Poller::IsValid() const { return state_->window->IsValid(); }

bool Poller::Watch(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  const SOCKET raw = ToSocket(socket);
  if (state_->entries.contains(raw) ||
      !state_->window->Select(raw, EventsFor(interest))) {
    return false;
  }
  state_->entries[raw] = State::Entry{tag, interest, 0, false};
  // Bytes that came before the selection are announced by it on Windows
  // (WSAAsyncSelect, Microsoft's Winsock reference); Wine does not always,
  // which would leave a request unanswered, so they are looked for here.
  u_long waiting = 0;
  if ((interest & kWatchReadable) != 0 &&
      ::ioctlsocket(raw, FIONREAD, &waiting) == 0 && waiting > 0 &&
      state_->Mark(raw, kSeenReadable)) {
    state_->window->Wake();
  }
  return true;
}

bool Poller::Change(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  const auto found = state_->entries.find(ToSocket(socket));
  if (found == state_->entries.end()) return false;
  State::Entry& entry = found->second;
  // Selecting anew posts FD_WRITE at once if the socket can take bytes now,
  // which is what a connection that has just kept output waits for.
  if (((entry.interest ^ interest) & kWatchWritable) != 0 &&
      !state_->window->Select(found->first, EventsFor(interest))) {
    return false;
  }
  entry.interest = interest;
  entry.tag = tag;
  return true;
}

// Notices already queued may still come (WSAAsyncSelect says so); they find
// no entry and are dropped.
void Poller::Forget(NativeSocket socket) {
  const auto found = state_->entries.find(ToSocket(socket));
  if (found == state_->entries.end()) return;
  state_->window->Select(found->first, 0);
  state_->entries.erase(found);
}

void Poller::ForgetClosing(NativeSocket socket) { Forget(socket); }

bool Poller::WatchTimer(const DeadlineTimer& timer, std::uint64_t tag) {
  if (!IsValid()) return false;
  timer.state_->window = state_->window;
  state_->window->ArmDeadline(timer.armedFor_);
  state_->watchesTimer = true;
  state_->timerTag = tag;
  return true;
}

bool Poller::Nest(const Poller& inner, std::uint64_t tag) {
  if (!inner.state_->entries.empty()) return false;
  inner.state_->window = state_->window;
  inner.state_->nested = true;
  state_->inner = inner.state_.get();
  state_->innerTag = tag;
  return true;
}

void Poller::CallWhenReady(std::function<bool()> turn) {
  if (!state_->nested) state_->window->CallWhenReady(std::move(turn));
}

std::span<const Readiness> Poller::TakeReady() {
  State& state = *state_;
  state.count = 0;
  // Cleared first: a notice after it signals again, so none is lost.
  if (!state.nested) {
    state.window->ClearWake();
    if (state.watchesTimer && state.window->DeadlineDue()) {
      state.Report({state.timerTag, true, false, false, false});
    }
    if (state.inner != nullptr && state.inner->HasQueued()) {
      state.Report({state.innerTag, true, false, false, false});
    }
  }
  state.TakeQueued();
  // What is left is for the next turn.
  if (state.HasQueued() ||
      (state.inner != nullptr && state.inner->HasQueued())) {
    state.window->Wake();
  }
  return {state.ready.data(), state.count};
}

std::span<const Waitable> Poller::Waitables() const {
  return state_->waitables;
}

}  // namespace board
