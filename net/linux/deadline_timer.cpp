/*
 * Implements the deadline timer on a nonblocking timerfd armed at absolute CLOCK_MONOTONIC
 * moments. armedFor_ remembers the moment in force, so ArmAt for that same moment makes no system
 * call.
 */
#include "net/deadline_timer.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace board {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

std::int64_t MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // At 1,000,000,000 per second, an int64 covers about 292 years of uptime.
  return static_cast<std::int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

// A timer descriptor that becomes readable at one absolute moment.
struct DeadlineTimer::State {
  UniqueFd timer{::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)};
};

DeadlineTimer::DeadlineTimer() : state_(std::make_unique<State>()) {}

DeadlineTimer::~DeadlineTimer() = default;

bool DeadlineTimer::IsValid() const { return state_->timer.IsValid(); }

Waitable DeadlineTimer::ToWaitOn() const { return state_->timer.Get(); }

void DeadlineTimer::ArmAt(std::int64_t moment) {
  if (moment == armedFor_ || !IsValid()) return;
  itimerspec deadline{};
  if (moment != kNever) {
    // An all-zero value would disarm, so the earliest moment is 1 ns.
    const std::int64_t at = moment > 0 ? moment : 1;
    // For example, a moment of 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
    deadline.it_value.tv_sec = static_cast<time_t>(at / kNanosPerSecond);
    deadline.it_value.tv_nsec = static_cast<long>(at % kNanosPerSecond);
  }
  if (::timerfd_settime(state_->timer.Get(), TFD_TIMER_ABSTIME, &deadline,
                        nullptr) == 0) {
    // armedFor_ changes only when the kernel took the setting, so a failed call is tried again on
    // the next ArmAt.
    armedFor_ = moment;
  }
}

void DeadlineTimer::Acknowledge() {
  std::uint64_t expirations = 0;
  // The read clears readiness. When nothing has expired, the nonblocking read fails and armedFor_
  // stays as it is.
  if (::read(state_->timer.Get(), &expirations, sizeof expirations) > 0) {
    armedFor_ = kNever;
  }
}

}  // namespace board
