#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "net/socket_handle.h"

namespace board {

class DeadlineTimer;

// What a watched socket should be reported for.
enum Interest : unsigned {
  kWatchNothing = 0,
  kWatchReadable = 1u << 0,
  kWatchWritable = 1u << 1,
};

// One ready socket, timer or nested poller, named by the tag it was watched
// with.
struct Readiness {
  std::uint64_t tag = 0;
  bool readable = false;
  bool writable = false;
  // The peer has ended its sending side (or the whole connection).
  bool peerClosed = false;
  bool failed = false;
};

// The sockets the server waits on, and what is ready of them now. Readiness
// is level-triggered: whatever is not handled in one turn is reported again
// in the next, so nothing is lost by handling a bounded amount per turn. Each
// platform has its backend (epoll on Linux, WSAPoll on Windows).
class Poller {
 public:
  static constexpr int kMaxPerTurn = 64;

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  bool IsValid() const;

  bool Watch(NativeSocket socket, unsigned interest, std::uint64_t tag);
  bool Change(NativeSocket socket, unsigned interest, std::uint64_t tag);
  void Forget(NativeSocket socket);
  // For a socket about to be closed: where the close does not end the watch
  // by itself (Windows), the poller forgets it now; on Linux the close does,
  // and this costs nothing.
  void ForgetClosing(NativeSocket socket);
  // Reported readable once the timer's moment has come.
  bool WatchTimer(const DeadlineTimer& timer, std::uint64_t tag);
  // Reported readable while inner has anything ready; inner must outlive
  // this poller's use of it.
  bool Nest(const Poller& inner, std::uint64_t tag);

  // Takes what is ready now, never waiting; the span stays valid until the
  // next call.
  std::span<const Readiness> TakeReady();

  // What an event loop waits on before it asks again.
  std::span<const Waitable> Waitables() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace board
