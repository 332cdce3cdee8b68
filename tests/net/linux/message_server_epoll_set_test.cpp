/*
 * Checks whether MessageServer adds a connection to its epoll set. A connection whose request is
 * already waiting when it is accepted is answered and closed in the same turn, so it should never
 * be watched. A connection that has to wait for its request must be watched. WatchedCount reads
 * the kernel's fdinfo for the epoll descriptor, and the DataArrival handler compares that count
 * with the one taken before any client connected.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// How many descriptors the epoll instance behind epollFd watches, as the
// kernel lists them in /proc/self/fdinfo.
int WatchedCount(int epollFd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(epollFd));
  std::string line;
  int count = 0;
  while (std::getline(info, line)) count += line.starts_with("tfd:") ? 1 : 0;
  return count;
}

struct EpollSetCase {
  const char* name;
  bool requestBeforeAccept;
  bool watchedAtArrival;
};

void PrintTo(const EpollSetCase& c, std::ostream* out) { *out << c.name; }

class EpollSet : public LoopbackTest,
                 public ::testing::WithParamInterface<EpollSetCase> {};

// Each epoll_ctl is a system call per connection; a connection answered and
// closed right after it was accepted needs none.
TEST_P(EpollSet, HoldsOnlyConnectionsThatHadToWait) {
  int arrivals = 0;
  bool watched = false;
  // The first waitable is treated as the epoll descriptor whose watch list is counted.
  const int epoll = static_cast<int>(server_.Waitables()[0]);
  const int withoutClients = WatchedCount(epoll);
  server_.Bind(MessageServer::DataArrival, [&] {
    // Taken inside the handler, so it reflects the set as it stood when the request arrived,
    // before CloseAfterSend.
    watched = WatchedCount(epoll) > withoutClients;
    ++arrivals;
    server_.SendData(server_.GetClient(), Text("answer"));
    server_.CloseAfterSend(server_.GetClient());
  });
  UniqueFd client = Connect(port_);
  if (GetParam().requestBeforeAccept) {
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
    // The request must reach the server's kernel before the server first runs, so the accept and
    // the data are handled in one turn.
    WaitUntilTaken(client);
  } else {
    // Here the server accepts first, so the request can only arrive later, through the epoll set.
    ASSERT_TRUE(
        RunUntil(server_, [&] { return server_.Clients().Count() == 1; }));
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  }
  const Received received = ReadToEnd(server_, client);
  EXPECT_EQ(received.bytes, "answer");
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(watched, GetParam().watchedAtArrival);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, EpollSet,
    ::testing::Values(EpollSetCase{"WaitingAtTheAccept", true, false},
                      EpollSetCase{"ComingAfterTheAccept", false, true}),
    [](const ::testing::TestParamInfo<EpollSetCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace board::testing
