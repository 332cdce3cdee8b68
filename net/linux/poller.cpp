/*
 * Wraps one Linux epoll instance so that sockets, a deadline timer and another poller are all
 * watched through the single descriptor that Waitables exposes. Watch, Change and Forget add,
 * modify and remove sockets, while WatchTimer and Nest add a timer's or an inner poller's
 * descriptor as readable. TakeReady polls without waiting and decodes up to kMaxPerTurn raw events
 * into Readiness records kept in State. It returns a view of those records that the next TakeReady
 * overwrites.
 */
#include "net/poller.h"

#include <sys/epoll.h>

#include <array>
#include <cerrno>

#include "net/deadline_timer.h"

namespace board {
namespace {

epoll_event EventFor(unsigned interest, std::uint64_t tag) {
  epoll_event event{};
  // Asking for EPOLLRDHUP with readability lets Decode report a peer that shut down its side as
  // peerClosed.
  if ((interest & kWatchReadable) != 0) event.events |= EPOLLIN | EPOLLRDHUP;
  if ((interest & kWatchWritable) != 0) event.events |= EPOLLOUT;
  // The tag comes back unchanged in Decode, so the caller can tell which socket, timer or nested
  // poller became ready.
  event.data.u64 = tag;
  return event;
}

Readiness Decode(const epoll_event& event) {
  Readiness ready;
  ready.tag = event.data.u64;
  ready.readable = (event.events & EPOLLIN) != 0;
  ready.writable = (event.events & EPOLLOUT) != 0;
  // EPOLLHUP is reported without being asked for, so peerClosed can be set even for a socket
  // watched only for writing.
  ready.peerClosed = (event.events & (EPOLLRDHUP | EPOLLHUP)) != 0;
  ready.failed = (event.events & EPOLLERR) != 0;
  return ready;
}

}  // namespace

// One epoll instance; a timer and a nested poller are descriptors in it like
// the sockets.
struct Poller::State {
  UniqueFd epoll{::epoll_create1(EPOLL_CLOEXEC)};
  // The epoll descriptor turns readable whenever any watched descriptor is ready, so an outer loop
  // waits on this one entry alone.
  std::array<Waitable, 1> waitables{};
  std::array<epoll_event, kMaxPerTurn> raw{};
  std::array<Readiness, kMaxPerTurn> ready{};

  bool Add(int fd, unsigned interest, std::uint64_t tag) {
    epoll_event event = EventFor(interest, tag);
    return ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, fd, &event) == 0;
  }
};

Poller::Poller() : state_(std::make_unique<State>()) {
  state_->waitables[0] = state_->epoll.Get();
}

Poller::~Poller() = default;

bool Poller::IsValid() const { return state_->epoll.IsValid(); }

bool Poller::Watch(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  return state_->Add(socket, interest, tag);
}

bool Poller::Change(NativeSocket socket, unsigned interest, std::uint64_t tag) {
  epoll_event event = EventFor(interest, tag);
  return ::epoll_ctl(state_->epoll.Get(), EPOLL_CTL_MOD, socket, &event) == 0;
}

void Poller::Forget(NativeSocket socket) {
  // Hang-ups are reported even for an empty interest set, so a socket that
  // must stay quiet has to leave the set altogether.
  ::epoll_ctl(state_->epoll.Get(), EPOLL_CTL_DEL, socket, nullptr);
}

void Poller::ForgetClosing(NativeSocket /*socket*/) {}

bool Poller::WatchTimer(const DeadlineTimer& timer, std::uint64_t tag) {
  return timer.IsValid() &&
         state_->Add(static_cast<int>(timer.ToWaitOn()), kWatchReadable, tag);
}

bool Poller::Nest(const Poller& inner, std::uint64_t tag) {
  // A nested epoll descriptor polls readable while the inner poller has events pending.
  return inner.IsValid() &&
         state_->Add(inner.state_->epoll.Get(), kWatchReadable, tag);
}

std::span<const Readiness> Poller::TakeReady() {
  int count = 0;
  do {
    // A timeout of 0 makes epoll_wait return at once, so TakeReady never blocks.
    count =
        ::epoll_wait(state_->epoll.Get(), state_->raw.data(), kMaxPerTurn, 0);
  } while (count < 0 && errno == EINTR);
  // A failure other than EINTR is treated like no events: both give an empty span.
  if (count <= 0) return {};
  for (int i = 0; i < count; ++i) state_->ready[i] = Decode(state_->raw[i]);
  return {state_->ready.data(), static_cast<std::size_t>(count)};
}

std::span<const Waitable> Poller::Waitables() const {
  return state_->waitables;
}

}  // namespace board
