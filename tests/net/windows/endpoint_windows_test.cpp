// What the endpoint must do on Windows that Linux gives by itself.

#include <winsock2.h>

#include <vector>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// Binds a socket of another program's making to port, the way Windows lets
// a second socket share a port that is in use; true when it could.
bool AnotherProgramBinds(int port) {
  const Socket other(::socket(AF_INET, SOCK_STREAM, 0));
  const BOOL on = TRUE;
  ::setsockopt(static_cast<SOCKET>(other.Get()), SOL_SOCKET, SO_REUSEADDR,
               reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<u_short>(port));
  return ::bind(static_cast<SOCKET>(other.Get()),
                reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == 0 &&
         ::listen(static_cast<SOCKET>(other.Get()), 1) == 0;
}

class WindowsEndpoint : public LoopbackTest {};

TEST_F(WindowsEndpoint, NoOtherSocketCanShareTheListeningPort) {
  EXPECT_FALSE(AnotherProgramBinds(port_));
  MessageServer second;
  second.SetPort(port_);
  EXPECT_FALSE(second.IsListening());
  // The port is still served by the first.
  server_.Bind(MessageServer::DataArrival, [this] {
    server_.SendData(server_.GetClient(), Text("ok"));
    server_.CloseAfterSend(server_.GetClient());
  });
  const Socket client = Connect(port_);
  Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadToEnd(server_, client).bytes, "ok");
}

TEST_F(WindowsEndpoint, TwoThousandIdleClientsDoNotStopService) {
  std::vector<Socket> idle;
  for (int i = 0; i < 2000; ++i) {
    idle.push_back(Connect(port_));
    ASSERT_TRUE(idle.back().IsValid()) << i;
    if (i % 100 == 99) RunFor(server_, milliseconds(1));
  }
  ASSERT_TRUE(RunUntil(
      server_, [&] { return server_.Clients().Count() == 2000; },
      milliseconds(30000)));
  server_.Bind(MessageServer::DataArrival, [this] {
    server_.SendData(server_.GetClient(), Text("ok"));
    server_.CloseAfterSend(server_.GetClient());
  });
  const Socket fresh = Connect(port_);
  Write(fresh, "GET /chaxun HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadToEnd(server_, fresh).bytes, "ok");
  idle.clear();
  EXPECT_TRUE(RunUntil(
      server_, [&] { return server_.Clients().Count() == 0; },
      milliseconds(30000)));
}

}  // namespace
}  // namespace board::testing
