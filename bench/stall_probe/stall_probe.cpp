// How much time the machine itself takes away from each CPU while the
// benchmark runs: one thread per CPU, pinned and at real-time priority, wakes
// every millisecond on a fixed schedule. Nothing of the system's own work can
// hold it back, so a wake-up that comes late means the whole CPU stood still,
// for at least that long: time taken by something below the system, such as
// the host of a virtual machine. A request in flight on a CPU that stands
// still waits it out, whatever server answers it; that bounds every tail
// latency measured on the machine.
//
//   stall-probe SECONDS
//
// Prints one line per CPU, tab-separated: the CPU, the seconds probed, the
// milliseconds lost in stalls of 1 ms or more, the number of those stalls
// and of stalls of 5 ms or more, and the longest stall in milliseconds.

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kPeriodNs = 1'000'000;
constexpr std::int64_t kStallNs = 1'000'000;
constexpr std::int64_t kLongStallNs = 5'000'000;
constexpr std::int64_t kSecondNs = 1'000'000'000;

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kSecondNs + now.tv_nsec;
}

void SleepUntil(std::int64_t ns) {
  const timespec when{static_cast<time_t>(ns / kSecondNs),
                      static_cast<long>(ns % kSecondNs)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) ==
         EINTR) {
  }
}

struct Stalls {
  std::int64_t lostNs = 0;
  int count = 0;
  int longCount = 0;
  std::int64_t longestNs = 0;

  void Add(std::int64_t lateNs) {
    if (lateNs < kStallNs) return;
    lostNs += lateNs;
    ++count;
    if (lateNs >= kLongStallNs) ++longCount;
    longestNs = std::max(longestNs, lateNs);
  }
};

// Without the right to real-time priority, the highest ordinary one: the
// stalls it then reports may include turns of the machine's busiest work.
void HoldCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
  const sched_param realTime{.sched_priority = 1};
  if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realTime) != 0) {
    ::setpriority(PRIO_PROCESS, 0, -20);
  }
}

// A late wake-up does not shift the schedule, so one long stall counts once
// and the wake-ups it swallowed are caught up at once.
Stalls Probe(int cpu, std::int64_t durationNs) {
  HoldCpu(cpu);
  Stalls stalls;
  const std::int64_t start = NowNs();
  std::int64_t due = start + kPeriodNs;
  while (due - start <= durationNs) {
    SleepUntil(due);
    const std::int64_t now = NowNs();
    stalls.Add(now - due);
    due =
        std::max(due + kPeriodNs, now - (now - start) % kPeriodNs + kPeriodNs);
  }
  return stalls;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  if (!(seconds > 0 && seconds <= 3600)) {
    std::fprintf(stderr, "usage: stall-probe SECONDS (up to 3600)\n");
    return 2;
  }
  const auto durationNs = static_cast<std::int64_t>(seconds * 1e9);
  const int cpus =
      std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<Stalls> results(static_cast<std::size_t>(cpus));
  {
    std::vector<std::jthread> probes;
    for (int cpu = 0; cpu < cpus; ++cpu) {
      probes.emplace_back([&results, cpu, durationNs] {
        results[static_cast<std::size_t>(cpu)] = Probe(cpu, durationNs);
      });
    }
  }
  for (int cpu = 0; cpu < cpus; ++cpu) {
    const Stalls& s = results[static_cast<std::size_t>(cpu)];
    std::printf("%d\t%.3f\t%.1f\t%d\t%d\t%.1f\n", cpu, seconds,
                static_cast<double>(s.lostNs) / 1e6, s.count, s.longCount,
                static_cast<double>(s.longestNs) / 1e6);
  }
  return 0;
}
