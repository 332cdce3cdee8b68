#include "net/poller.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/deadline_timer.h"
#include "net/windows/winsock.h"

namespace board {
namespace {

// FD_WRITE only while writability is watched. Windows records it only after
// a send that would block, but Wine records it whenever a socket is writable
// and WSAPoll has looked at it, which would wake an idle server every turn
// for every connection.
long NetworkEventsFor(unsigned interest) {
  long events = FD_ACCEPT | FD_READ | FD_CLOSE;
  if ((interest & kWatchWritable) != 0) events |= FD_WRITE;
  return events;
}

short EventsFor(unsigned interest) {
  short events = 0;
  if ((interest & kWatchReadable) != 0) events |= POLLRDNORM;
  if ((interest & kWatchWritable) != 0) events |= POLLWRNORM;
  return events;
}

Readiness Decode(const WSAPOLLFD& polled, std::uint64_t tag) {
  Readiness ready;
  ready.tag = tag;
  ready.readable = (polled.revents & POLLRDNORM) != 0;
  ready.writable = (polled.revents & POLLWRNORM) != 0;
  ready.peerClosed = (polled.revents & POLLHUP) != 0;
  ready.failed = (polled.revents & (POLLERR | POLLNVAL)) != 0;
  return ready;
}

struct EventCloser {
  void operator()(HANDLE event) const { ::CloseHandle(event); }
};
using SharedEvent = std::shared_ptr<void>;

}  // namespace

// WSAPoll over the watched sockets, asked anew each turn, which gives the
// level-triggered readiness the server expects. Between turns the event loop
// waits on one event that every watched socket signals on any network event
// (WSAEventSelect); the poller keeps it signalled while anything is ready,
// so that what one turn leaves is taken in the next. A nested poller's
// sockets signal the same event, and only the outer poller resets it.
struct Poller::State {
  SharedEvent wake{::WSACreateEvent(), EventCloser()};
  bool nested = false;
  std::vector<WSAPOLLFD> polled;
  std::vector<std::uint64_t> tags;
  std::unordered_map<NativeSocket, std::size_t> positions;
  HANDLE timer = nullptr;
  std::uint64_t timerTag = 0;
  const Poller* inner = nullptr;
  std::uint64_t innerTag = 0;
  std::vector<Waitable> waitables;
  std::array<Readiness, kMaxPerTurn> ready{};
  std::size_t count = 0;
  std::size_t start = 0;  // where the next look begins, so all get a turn

  void Report(const Readiness& one) {
    if (count < ready.size()) ready[count++] = one;
  }

  bool HasReadySockets() {
    return !polled.empty() &&
           ::WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), 0) > 0;
  }

  void TakeReadySockets() {
    if (!HasReadySockets()) return;
    const std::size_t n = polled.size();
    for (std::size_t i = 0; i < n && count < ready.size(); ++i) {
      const std::size_t at = (start + i) % n;
      if (polled[at].revents != 0) Report(Decode(polled[at], tags[at]));
    }
    start = (start + 1) % n;
  }
};

Poller::Poller() : state_(std::make_unique<State>()) {
  state_->waitables.push_back(reinterpret_cast<Waitable>(state_->wake.get()));
}

Poller::~Poller() = default;

bool Poller::IsValid() const { return state_->wake.get() != WSA_INVALID_EVENT; }

bool Poller::Watch(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  if (state_->positions.contains(socket) ||
      ::WSAEventSelect(ToSocket(socket), state_->wake.get(),
                       NetworkEventsFor(interest)) != 0) {
    return false;
  }
  state_->positions[socket] = state_->polled.size();
  state_->polled.push_back({ToSocket(socket), EventsFor(interest), 0});
  state_->tags.push_back(tag);
  return true;
}

bool Poller::Change(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  const auto found = state_->positions.find(socket);
  if (found == state_->positions.end()) return false;
  WSAPOLLFD& polled = state_->polled[found->second];
  const short events = EventsFor(interest);
  // Selecting anew records again what has already happened, so nothing
  // that is waiting goes unsignalled.
  if (((polled.events ^ events) & POLLWRNORM) != 0 &&
      ::WSAEventSelect(polled.fd, state_->wake.get(),
                       NetworkEventsFor(interest)) != 0) {
    return false;
  }
  polled.events = events;
  state_->tags[found->second] = tag;
  return true;
}

void Poller::Forget(NativeSocket socket) {
  const auto found = state_->positions.find(socket);
  if (found == state_->positions.end()) return;
  ::WSAEventSelect(ToSocket(socket), nullptr, 0);
  // The last one fills the gap.
  const std::size_t at = found->second;
  state_->positions.erase(found);
  if (at + 1 != state_->polled.size()) {
    state_->polled[at] = state_->polled.back();
    state_->tags[at] = state_->tags.back();
    state_->positions[static_cast<NativeSocket>(state_->polled[at].fd)] = at;
  }
  state_->polled.pop_back();
  state_->tags.pop_back();
}

void Poller::ForgetClosing(NativeSocket socket) { Forget(socket); }

bool Poller::WatchTimer(const DeadlineTimer& timer, std::uint64_t tag) {
  if (!timer.IsValid()) return false;
  state_->timer = reinterpret_cast<HANDLE>(timer.ToWaitOn());
  state_->timerTag = tag;
  state_->waitables.push_back(timer.ToWaitOn());
  return true;
}

bool Poller::Nest(const Poller& inner, std::uint64_t tag) {
  if (!inner.state_->polled.empty()) return false;
  inner.state_->wake = state_->wake;
  inner.state_->nested = true;
  state_->inner = &inner;
  state_->innerTag = tag;
  return true;
}

std::span<const Readiness> Poller::TakeReady() {
  State& state = *state_;
  state.count = 0;
  // Reset first: a network event after it signals again, so none is lost.
  if (!state.nested) ::WSAResetEvent(state.wake.get());
  if (state.timer != nullptr &&
      ::WaitForSingleObject(state.timer, 0) == WAIT_OBJECT_0) {
    state.Report({state.timerTag, true, false, false, false});
  }
  if (state.inner != nullptr && state.inner->state_->HasReadySockets()) {
    state.Report({state.innerTag, true, false, false, false});
  }
  state.TakeReadySockets();
  if (state.count > 0 && !state.nested) ::WSASetEvent(state.wake.get());
  return {state.ready.data(), state.count};
}

std::span<const Waitable> Poller::Waitables() const {
  return state_->waitables;
}

}  // namespace board
