// The whole road of a query, on real loopback sockets: a message published
// while slow readers still hold the one before changes nothing they receive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/message_store.h"
#include "message/request_dispatcher.h"
#include "net/message_server.h"
#include "tests/net/loopback.h"
#include "tests/support/scratch_directory.h"
#include "ui/server_adapter.h"

namespace board::testing {
namespace {

class NoLog : public RequestLog {
 public:
  void AppendText(const Text&) override {}
};

std::string Message(char letter) {
  std::string message(4 * 1024 * 1024, letter);
  for (std::size_t i = 0; i < message.size(); i += 4096) message[i] = '\0';
  return message;
}

std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nConnection: close\r\n"
         "Content-Type: text/plain; charset=GBK\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";
}

class SlowReaders : public LoopbackTest {
 protected:
  SlowReaders() {
    server_.Bind(MessageServer::DataArrival,
                 [this] { dispatcher_.OnServerDataArrival(); });
  }

  // Asks, and runs the server until the dispatcher has answered.
  void Ask(const Socket& client, const std::string& request) {
    Write(client, request);
    WaitUntilTaken(client);
    RunFor(server_, milliseconds(20));
  }

  ScratchDirectory directory_;
  MessageStore store_{directory_.Inside()};
  ServerAdapter requests_{server_};
  NoLog log_;
  RequestDispatcher dispatcher_{requests_, log_, store_};
};

TEST_F(SlowReaders, EachGetsTheMessageAsItWasWhenAsked) {
  const std::string before = Message('a');
  const std::string after = Message('b');
  ASSERT_TRUE(store_.PublishMessage(ByteSeq(before)));
  std::vector<Socket> slow;
  for (int i = 0; i < 6; ++i) {
    slow.push_back(ConnectNarrow(port_));
    Ask(slow.back(), "GET /chaxun HTTP/1.1\r\n\r\n");
  }
  // One message held for six readers.
  EXPECT_LE(server_.KeptOutput().Held(), before.size() + 6 * 1024);

  // Published the way a client does, then the way another program does.
  Socket publisher = Connect(port_);
  Ask(publisher, "GET /fabu=x HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(ReadToEnd(server_, publisher).ended);
  ASSERT_TRUE(store_.PublishMessage(ByteSeq(after)));
  Socket fresh = Connect(port_);
  Ask(fresh, "GET /chaxun HTTP/1.1\r\n\r\n");
  const Received now = ReadToEnd(server_, fresh, milliseconds(20000));
  EXPECT_TRUE(now.bytes == Answer(after)) << now.bytes.size();

  for (const Socket& client : slow) {
    const Received late = ReadToEnd(server_, client, milliseconds(20000));
    EXPECT_TRUE(late.ended);
    EXPECT_TRUE(late.bytes == Answer(before)) << late.bytes.size();
  }
}

}  // namespace
}  // namespace board::testing
