/*
 * Linux-only check that the server's epoll set holds a connection's socket only when that
 * connection had to wait for its bytes. InEpollSet reads the kernel's fdinfo listing for the
 * descriptor from ReadinessDescriptor. The DataArrival handler checks the current client's socket
 * before answering and closing. A request waiting at the accept should be served without the
 * socket being added; a request that comes later needs it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// Whether the epoll instance behind epollFd watches fd, as the kernel lists
// it in /proc/self/fdinfo.
bool InEpollSet(int epollFd, int fd) {
  // The kernel lists each watched descriptor on a line starting "tfd:"; if the file cannot be
  // opened, getline fails at once and the result is false.
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(epollFd));
  std::string line;
  while (std::getline(info, line)) {
    std::istringstream fields(line);
    std::string label;
    int watched = -1;
    // Lines that do not parse as a label and a number leave watched at -1, which matches no
    // descriptor.
    if (fields >> label >> watched && label == "tfd:" && watched == fd) {
      return true;
    }
  }
  return false;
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
  server_.Bind(MessageServer::DataArrival, [&] {
    const ClientEntry* entry =
        server_.Clients().FindByAddress(server_.GetClient());
    ASSERT_NE(entry, nullptr);
    // Checked before CloseAfterSend, while the connection is still open and possibly registered.
    watched = InEpollSet(server_.ReadinessDescriptor(), entry->socket);
    ++arrivals;
    server_.SendData(server_.GetClient(), Text("answer"));
    server_.CloseAfterSend(server_.GetClient());
  });
  UniqueFd client = Connect(port_);
  if (GetParam().requestBeforeAccept) {
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
    WaitUntilTaken(client);
  } else {
    // Waiting for the accept first means the server must watch the socket to learn of the later
    // request.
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
