#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// Reads until the stream ends, without a server to run.
Received ReadUntilEnded(const Socket& client) {
  Received received;
  for (int i = 0; i < 1000 && !received.ended; ++i) {
    ReadAvailable(client, received);
    if (!received.ended) std::this_thread::sleep_for(milliseconds(1));
  }
  return received;
}

// A handler may destroy the server in the middle of a turn in which other
// clients are ready too: the listener and every connection close at once
// (the handler may go on to end the process), the answer just sent still
// reaching its client; the turn raises nothing more, and what is left of the
// server goes when it is over.
class EndingHandler : public ::testing::TestWithParam<int> {};

TEST_P(EndingHandler, EndsTheServerOnceTheTurnIsOver) {
  const int port = FreePort();
  auto server = std::make_unique<MessageServer>();
  server->SetPort(port);
  ASSERT_TRUE(server->IsListening());
  MessageServer* raw = server.get();
  int raisedAfterEnd = 0;
  bool portFreedAtOnce = false;
  Text ender;
  for (const int event :
       {MessageServer::DataArrival, MessageServer::ClientEnter,
        MessageServer::ClientLeave}) {
    server->Bind(event, [&, event] {
      if (server == nullptr) {
        ++raisedAfterEnd;
        return;
      }
      if (event != GetParam()) return;
      ender = raw->GetClient();
      raw->SendData(ender, Text("bye"));
      raw->CloseAfterSend(ender);
      server.reset();
      portFreedAtOnce = !PortTaken(port);
    });
  }
  std::vector<Socket> clients;
  for (int i = 0; i < 4; ++i) clients.push_back(Connect(port));
  for (const Socket& client : clients) Write(client, "GET / HTTP/1.1\r\n");
  for (int turn = 0; turn < 200 && server != nullptr; ++turn) {
    if (turn == 20) clients.clear();  // for the leave event
    if (WaitForReadiness(*server, milliseconds(10))) server->HandleReadiness();
  }
  ASSERT_EQ(server, nullptr);
  EXPECT_EQ(raisedAfterEnd, 0);
  EXPECT_TRUE(portFreedAtOnce);
  for (const Socket& client : clients) {
    const Received received = ReadUntilEnded(client);
    EXPECT_TRUE(received.ended);
    if (GetParam() == MessageServer::DataArrival &&
        AddressOf(client) == ender) {
      EXPECT_EQ(received.bytes, "bye");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Events, EndingHandler,
                         ::testing::Values(MessageServer::DataArrival,
                                           MessageServer::ClientEnter,
                                           MessageServer::ClientLeave));

}  // namespace
}  // namespace board::testing
