#include "net/deadline_timer.h"

#include "net/windows/winsock.h"

namespace board {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosPerTick = 100;  // a waitable timer's unit

std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency{};
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

void CloseTimer(HANDLE timer) {
  if (timer != nullptr) ::CloseHandle(timer);
}

// Makes the timer unsignalled and inactive: setting it takes the signal
// away, cancelling stops it.
void Disarm(HANDLE timer) {
  LARGE_INTEGER due{};
  due.QuadPart = -365LL * 24 * 3600 * (kNanosPerSecond / kNanosPerTick);
  ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  ::CancelWaitableTimer(timer);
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

// A manual-reset waitable timer: it stays signalled from its moment until it
// is acknowledged, so that the event loop's wait and the poller's look at it
// both see it.
struct DeadlineTimer::State {
  HANDLE timer = ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
  ~State() { CloseTimer(timer); }
};

DeadlineTimer::DeadlineTimer() : state_(std::make_unique<State>()) {}

DeadlineTimer::~DeadlineTimer() = default;

bool DeadlineTimer::IsValid() const { return state_->timer != nullptr; }

Waitable DeadlineTimer::ToWaitOn() const {
  return reinterpret_cast<Waitable>(state_->timer);
}

void DeadlineTimer::ArmAt(std::int64_t moment) {
  if (moment == armedFor_ || !IsValid()) return;
  if (moment == kNever) {
    Disarm(state_->timer);
    armedFor_ = kNever;
    return;
  }
  // Relative to now (a negative due time), since the timer's own clock is
  // not the performance counter; at least one tick, as zero would mean the
  // year 1601, which passes at once all the same.
  const std::int64_t ticks = (moment - MonotonicNow()) / kNanosPerTick;
  LARGE_INTEGER due{};
  due.QuadPart = -(ticks > 1 ? ticks : 1);
  if (::SetWaitableTimer(state_->timer, &due, 0, nullptr, nullptr, FALSE)) {
    armedFor_ = moment;
  }
}

void DeadlineTimer::Acknowledge() {
  Disarm(state_->timer);
  armedFor_ = kNever;
}

}  // namespace board
