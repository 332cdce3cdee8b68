#pragma once

#include <cstdint>
#include <memory>

#include "net/socket_handle.h"

namespace board {

// Nanoseconds on the monotonic clock, the clock the timer runs on.
std::int64_t MonotonicNow();

// A timer that turns ready at one moment, waited on by the same poller as
// the sockets: a timer descriptor on Linux, a waitable timer on Windows.
class DeadlineTimer {
 public:
  static constexpr std::int64_t kNever = 0;

  DeadlineTimer();
  ~DeadlineTimer();
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  bool IsValid() const;
  // What the poller (or an event loop) waits on.
  Waitable ToWaitOn() const;

  // Arms the timer for moment (kNever disarms); a moment already past fires
  // at once. Does nothing when it is armed for that moment already.
  void ArmAt(std::int64_t moment);
  // Takes the expiry so that the timer stops being ready.
  void Acknowledge();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::int64_t armedFor_ = kNever;
};

}  // namespace board
