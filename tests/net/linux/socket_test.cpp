#include "net/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "net/listener.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

int PortOf(const Listener& listener) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listener.Native(), reinterpret_cast<sockaddr*>(&address),
                &length);
  return ntohs(address.sin_port);
}

// A listener on a port the kernel picks, a client connected to it and the
// server's end of that connection, as the server accepts it.
class AcceptedPair : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = Listener(0);
    ASSERT_TRUE(listener_.IsListening());
    client_ = Connect(PortOf(listener_));
    ASSERT_TRUE(client_.IsValid());
    pollfd waiting{listener_.Native(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    AcceptResult accepted = listener_.Accept();
    ASSERT_EQ(accepted.status, AcceptStatus::kAccepted);
    address_ = accepted.address;
    server_ = std::move(accepted.socket);
  }

  // Waits until the server's end has seen the client's FIN, so that every
  // byte written before it is there to be read.
  void WaitForTheEnd() {
    pollfd ended{server_.Get(), POLLRDHUP, 0};
    ASSERT_EQ(::poll(&ended, 1, 5000), 1);
  }

  Listener listener_;
  UniqueFd client_;
  UniqueFd server_;
  Text address_;
};

TEST_F(AcceptedPair, TheAcceptedSocketSendsWithoutDelay) {
  // Set on the listener only: a kernel that did not pass it on to accepted
  // sockets would hold back short responses here.
  int noDelay = 0;
  socklen_t length = sizeof noDelay;
  ASSERT_EQ(
      ::getsockopt(server_.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length),
      0);
  EXPECT_NE(noDelay, 0);
}

TEST_F(AcceptedPair, TheAddressIsTheClientsOwn) {
  EXPECT_EQ(address_, AddressOf(client_));
}

// The bytes 0, 1, 2, ... of the given size, as a string.
std::string Counting(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

struct ReadCase {
  const char* name;
  std::size_t written;  // then the client ends its side
  std::size_t scratch;
  std::size_t limit;
  bool keepGoing;
  std::size_t read;  // the first this many bytes
  bool ended;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class Reading : public AcceptedPair,
                public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reading, TakesWhatWaitsThroughTheScratchUpToTheLimit) {
  const ReadCase& c = GetParam();
  const std::string sent = Counting(c.written);
  Write(client_, sent);
  ::shutdown(client_.Get(), SHUT_WR);
  WaitForTheEnd();
  std::vector<unsigned char> scratch(c.scratch);
  const ReadResult result =
      ReadWaiting(server_.Get(), c.limit, c.keepGoing, scratch);
  EXPECT_TRUE(result.bytes.View() == std::string_view(sent).substr(0, c.read))
      << result.bytes.Size() << " bytes";
  EXPECT_EQ(result.ended, c.ended);
  EXPECT_FALSE(result.failed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reading,
    ::testing::Values(
        // Stops at the short read that emptied the queue, before the end.
        ReadCase{"InPiecesOfTheScratch", 26, 7, 1000, false, 26, false},
        // Full reads go on, and so meet the end.
        ReadCase{"AScratchFilledExactly", 21, 7, 1000, false, 21, true},
        ReadCase{"OnToTheEnd", 26, 7, 1000, true, 26, true},
        ReadCase{"UpToTheLimit", 26, 7, 10, true, 10, false},
        ReadCase{"NothingButTheEnd", 0, 7, 1000, false, 0, true},
        ReadCase{"MoreThanTheScratchHolds", 60000, 16 * 1024, 1024 * 1024,
                 false, 60000, false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(AcceptedPair, ReadingWhereNothingWaitsIsNeitherAnEndNorAFailure) {
  std::vector<unsigned char> scratch(16);
  const ReadResult result = ReadWaiting(server_.Get(), 1000, false, scratch);
  EXPECT_TRUE(result.bytes.IsEmpty());
  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(result.failed);
}

TEST_F(AcceptedPair, AnEmptyScratchIsAFailureRatherThanAnEnd) {
  Write(client_, "GET / HTTP/1.1\r\n");
  const std::span<unsigned char> none;
  for (const ReadResult& result : {ReadWaiting(server_.Get(), 1000, true, none),
                                   DiscardWaiting(server_.Get(), 1000, none)}) {
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.ended);
  }
}

TEST_F(AcceptedPair, DiscardingDrainsToTheEnd) {
  Write(client_, Counting(5000));
  ::shutdown(client_.Get(), SHUT_WR);
  WaitForTheEnd();
  std::vector<unsigned char> scratch(1024);
  const ReadResult result = DiscardWaiting(server_.Get(), 1 << 20, scratch);
  EXPECT_TRUE(result.bytes.IsEmpty());
  EXPECT_TRUE(result.ended);
  EXPECT_FALSE(InputWaiting(server_.Get()));
}

}  // namespace
}  // namespace board::testing
