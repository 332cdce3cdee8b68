// One listener for both families: IPv4 and IPv6 loopback clients are served
// side by side and named each in their own form, a port held in either
// family is reported as in use, and the port moves hold for both.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

struct Family {
  const char* name;
  std::function<Socket(int)> connect;
  std::function<Text(const Socket&)> addressOf;
  std::string_view prefix;
};

const Family kFamilies[] = {
    {"IPv4", Connect, AddressOf, "127.0.0.1:"},
    {"IPv6", ConnectIpv6, Ipv6AddressOf, "[::1]:"},
};

// Whether this system can carry a connection over ::1 at all, found without
// the server: where it cannot, the server listens over IPv4 alone.
bool HasIpv6Loopback() {
  const int port = FreePort();
  const Socket listener = ListenIpv6Only(port);
  return listener.IsValid() && ConnectIpv6(port).IsValid();
}

class DualStack : public LoopbackTest {
 protected:
  void SetUp() override {
    if (!HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
    LoopbackTest::SetUp();
    server_.Bind(MessageServer::DataArrival, [this] {
      server_.SendData(server_.GetClient(), Text("hello"));
      server_.CloseAfterSend(server_.GetClient());
    });
  }
};

TEST_F(DualStack, ClientsOfBothFamiliesAreNamedAndAnsweredByThatName) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    Socket client = family.connect(port_);
    ASSERT_TRUE(client.IsValid());
    const Text name = family.addressOf(client);
    ASSERT_TRUE(name.View().starts_with(family.prefix)) << name.View();
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
    const Received received = ReadToEnd(server_, client);
    EXPECT_EQ(received.bytes, "hello");
    EXPECT_TRUE(received.ended);
    // The name the events carry, the one SendData found the client by.
    const auto entered = std::find_if(
        log_.All().begin(), log_.All().end(), [&](const Raised& raised) {
          return raised.event == MessageServer::ClientEnter &&
                 raised.client == name;
        });
    EXPECT_NE(entered, log_.All().end()) << name.View();
  }
  for (const Raised& raised : log_.All()) {
    EXPECT_EQ(raised.client.View().find("ffff"), std::string_view::npos)
        << raised.client.View();
  }
}

TEST_F(DualStack, APortHeldInEitherFamilyIsInUse) {
  const struct {
    const char* name;
    Socket (*hold)(int);
  } holders[] = {{"IPv4 holder", ListenIpv4Only},
                 {"IPv6 holder", ListenIpv6Only}};
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    const int taken = FreePort();
    Socket held = holder.hold(taken);
    ASSERT_TRUE(held.IsValid());
    server_.SetPort(taken);
    EXPECT_FALSE(server_.IsListening());
    EXPECT_EQ(server_.WhyNotListening(), ListenFailure::kPortInUse);
    server_.SetPort(FreePort());
    ASSERT_TRUE(server_.IsListening());
    EXPECT_EQ(server_.WhyNotListening(), ListenFailure::kNone);
  }
}

TEST_F(DualStack, ASecondServerIsRefusedInBothFamilies) {
  MessageServer second;
  second.SetPort(port_);
  EXPECT_FALSE(second.IsListening());
  EXPECT_EQ(second.WhyNotListening(), ListenFailure::kPortInUse);
  // Nothing else may listen on the port over either family.
  EXPECT_FALSE(ListenIpv4Only(port_).IsValid());
  EXPECT_FALSE(ListenIpv6Only(port_).IsValid());
}

TEST_F(DualStack, AMoveBackToAPortWithConnectedClientsListensAtOnce) {
  // Clients of both families stay connected, and answered ones leave their
  // connections in TIME_WAIT on the port.
  Socket staying[] = {Connect(port_), ConnectIpv6(port_)};
  for (const Family& family : kFamilies) {
    Socket answered = family.connect(port_);
    Write(answered, "GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(ReadToEnd(server_, answered).ended) << family.name;
  }
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientEnter, 4));
  const int home = port_;
  server_.SetPort(FreePort());
  ASSERT_TRUE(server_.IsListening());
  server_.SetPort(home);
  ASSERT_TRUE(server_.IsListening());
  for (const Family& family : kFamilies) {
    Socket client = family.connect(home);
    ASSERT_TRUE(client.IsValid()) << family.name;
    Write(client, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(ReadToEnd(server_, client).bytes, "hello") << family.name;
  }
  for (Socket& client : staying) {
    Write(client, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(ReadToEnd(server_, client).bytes, "hello");
  }
}

}  // namespace
}  // namespace board::testing
