// Latency per request under a closed-loop load, as wrk's run makes it: a
// number of connections to a server on 127.0.0.1, each sending one GET with
// "Connection: close", reading the answer to the server's close, and
// connecting again at once. Every request's times are taken with the
// monotonic clock and kept, so the percentiles are of the requests
// themselves.
//
//   latency-probe PORT PATH CONNECTIONS SECONDS
//
// Prints one line, tab-separated: the requests answered, the seconds, then in
// milliseconds from the request's write to the end of its answer: the mean,
// p50, p99, p99.9 and the longest; then the requests in flight on average
// (the time from each connect to the end of its answer, summed and divided
// by the run's length: at most CONNECTIONS, and near it when the client
// keeps every connection busy), and the failed requests.
//
// The in-flight figure checks the times: a client whose times exceed what its
// connections can hold has not measured what each request took.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "text/posix/unique_fd.h"

namespace {

constexpr int kMaxConnections = 1000;
constexpr double kMaxSeconds = 600;

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Exchange {
  board::UniqueFd socket;
  std::int64_t connectedAt = 0;  // when connect was called
  std::int64_t writtenAt = 0;    // 0 until the request is written
  std::string answer;
};

struct Results {
  std::vector<std::int64_t> fromWrite;  // ns, one per answered request
  std::int64_t busyNs = 0;              // connect to end of answer, summed
  long failed = 0;
};

class Load {
 public:
  Load(int port, const std::string& path, int connections)
      : request_("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                 std::to_string(port) + "\r\nConnection: close\r\n\r\n"),
        exchanges_(static_cast<std::size_t>(connections)),
        epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    address_.sin_family = AF_INET;
    address_.sin_port = htons(static_cast<std::uint16_t>(port));
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }

  bool Ok() const { return epoll_.Get() >= 0; }

  Results Run(std::int64_t durationNs) {
    for (std::size_t i = 0; i < exchanges_.size(); ++i) Connect(i);
    const std::int64_t end = NowNs() + durationNs;
    std::array<epoll_event, 64> events{};
    while (NowNs() < end) {
      const int ready = ::epoll_wait(epoll_.Get(), events.data(),
                                     static_cast<int>(events.size()), 100);
      for (int k = 0; k < ready; ++k) {
        Serve(events[static_cast<std::size_t>(k)].data.u32,
              events[static_cast<std::size_t>(k)].events);
      }
    }
    return std::move(results_);
  }

 private:
  void Connect(std::size_t i) {
    Exchange& x = exchanges_[i];
    x = Exchange{};
    x.socket =
        board::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    const int one = 1;
    ::setsockopt(x.socket.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    x.connectedAt = NowNs();
    if (::connect(x.socket.Get(), reinterpret_cast<const sockaddr*>(&address_),
                  sizeof address_) != 0 &&
        errno != EINPROGRESS) {
      ++results_.failed;
    }
    Watch(i, EPOLLOUT, EPOLL_CTL_ADD);
  }

  void Watch(std::size_t i, std::uint32_t events, int op) {
    epoll_event event{};
    event.events = events;
    event.data.u32 = static_cast<std::uint32_t>(i);
    ::epoll_ctl(epoll_.Get(), op, exchanges_[i].socket.Get(), &event);
  }

  void Serve(std::size_t i, std::uint32_t events) {
    Exchange& x = exchanges_[i];
    if (x.writtenAt == 0) {
      if (events & (EPOLLERR | EPOLLHUP)) return Fail(i);
      x.writtenAt = NowNs();
      if (::send(x.socket.Get(), request_.data(), request_.size(),
                 MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size())) {
        return Fail(i);
      }
      return Watch(i, EPOLLIN, EPOLL_CTL_MOD);
    }
    ReadAnswer(i);
  }

  void ReadAnswer(std::size_t i) {
    Exchange& x = exchanges_[i];
    std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t got =
          ::recv(x.socket.Get(), buffer.data(), buffer.size(), 0);
      if (got > 0) {
        if (x.answer.size() < 64) x.answer.append(buffer.data(), got);
        continue;
      }
      if (got == 0) return Finish(i);
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(i);
      return;
    }
  }

  void Finish(std::size_t i) {
    Exchange& x = exchanges_[i];
    const std::int64_t now = NowNs();
    if (x.answer.rfind("HTTP/1.1 200 ", 0) != 0) return Fail(i);
    results_.fromWrite.push_back(now - x.writtenAt);
    results_.busyNs += now - x.connectedAt;
    Connect(i);
  }

  void Fail(std::size_t i) {
    ++results_.failed;
    Connect(i);
  }

  std::string request_;
  sockaddr_in address_{};
  std::vector<Exchange> exchanges_;
  board::UniqueFd epoll_;
  Results results_;
};

double Millis(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

double PercentileMs(const std::vector<std::int64_t>& sorted, double share) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(share * (sorted.size() - 1) + 0.5);
  return Millis(sorted[std::min(at, sorted.size() - 1)]);
}

}  // namespace

int main(int argc, char** argv) {
  const int port = argc == 5 ? std::atoi(argv[1]) : 0;
  const int connections = argc == 5 ? std::atoi(argv[3]) : 0;
  const double seconds = argc == 5 ? std::atof(argv[4]) : 0;
  if (port <= 0 || port > 65535 || connections <= 0 ||
      connections > kMaxConnections ||
      !(seconds > 0 && seconds <= kMaxSeconds) || argv[2][0] != '/') {
    std::fprintf(stderr,
                 "usage: latency-probe PORT PATH CONNECTIONS(1-%d) "
                 "SECONDS(up to %.0f)\n",
                 kMaxConnections, kMaxSeconds);
    return 2;
  }
  Load load(port, argv[2], connections);
  if (!load.Ok()) {
    std::perror("latency-probe: epoll");
    return 1;
  }
  const std::int64_t start = NowNs();
  Results results = load.Run(static_cast<std::int64_t>(seconds * 1e9));
  const double ranSeconds = Millis(NowNs() - start) / 1e3;
  std::vector<std::int64_t>& times = results.fromWrite;
  std::sort(times.begin(), times.end());
  const double meanMs = times.empty()
                            ? 0
                            : Millis(std::accumulate(times.begin(), times.end(),
                                                     std::int64_t{0})) /
                                  static_cast<double>(times.size());
  std::printf("%zu\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%ld\n",
              times.size(), ranSeconds, meanMs, PercentileMs(times, 0.50),
              PercentileMs(times, 0.99), PercentileMs(times, 0.999),
              times.empty() ? 0 : Millis(times.back()),
              Millis(results.busyNs) / 1e3 / ranSeconds, results.failed);
  return 0;
}
