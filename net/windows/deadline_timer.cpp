#include "net/deadline_timer.h"

#include "net/windows/notice_window.h"
#include "net/windows/winsock.h"

namespace board {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency{};
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace

std::int64_t MonotonicNow() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER count{};
  ::QueryPerformanceCounter(&count);
  // In two steps, so that neither overflows for centuries of uptime.
  const std::int64_t seconds = count.QuadPart / frequency;
  const std::int64_t rest = count.QuadPart % frequency;
  return seconds * kNanosPerSecond + rest * kNanosPerSecond / frequency;
}

DeadlineTimer::DeadlineTimer() : state_(std::make_unique<State>()) {}

DeadlineTimer::~DeadlineTimer() {
  if (state_->window) state_->window->ArmDeadline(kNever);
}

bool DeadlineTimer::IsValid() const { return true; }

// Nothing to wait on: the poller's notice window times it (see
// notice_window.h).
Waitable DeadlineTimer::ToWaitOn() const { return 0; }

void DeadlineTimer::ArmAt(std::int64_t moment) {
  if (moment == armedFor_) return;
  armedFor_ = moment;
  if (state_->window) state_->window->ArmDeadline(moment);
}

void DeadlineTimer::Acknowledge() {
  armedFor_ = kNever;
  if (state_->window) state_->window->ArmDeadline(kNever);
}

}  // namespace board
