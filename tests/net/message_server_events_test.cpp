/*
 * Tests the events the server raises and what handlers can do in them. It covers enter, data and
 * leave carrying the client's address and bytes, SendData results, the form of client addresses,
 * and how arriving bytes are cut and joined into data events. It also covers the mebibyte limits
 * and peers that half-close or reset. Each test uses LoopbackTest's server_, port_ and log_, where
 * log_ records every raised event with its client and data.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

using Events = LoopbackTest;

TEST_F(Events, EnterDataLeaveCarryTheClientAndTheBytes) {
  Socket client = Connect(port_);
  ASSERT_TRUE(client.IsValid());
  const Text address = AddressOf(client);
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientEnter, 1));
  Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival, 1));
  client.Reset();
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientLeave, 1));

  // Exactly three events in the order enter, data, leave, each for the same address.
  ASSERT_EQ(log_.All().size(), 3u);
  EXPECT_EQ(log_.All()[0].event, MessageServer::ClientEnter);
  EXPECT_EQ(log_.All()[0].client, address);
  // The enter event carries no data.
  EXPECT_EQ(log_.All()[0].data, "");
  EXPECT_EQ(log_.All()[1].event, MessageServer::DataArrival);
  EXPECT_EQ(log_.All()[1].client, address);
  EXPECT_EQ(log_.All()[1].data, "GET /chaxun HTTP/1.1\r\n\r\n");
  EXPECT_EQ(log_.All()[2].event, MessageServer::ClientLeave);
  EXPECT_EQ(log_.All()[2].client, address);
  EXPECT_EQ(server_.Clients().Count(), 0);
  // Outside an event there is nothing to ask for.
  EXPECT_EQ(server_.GetClient(), Text());
  EXPECT_TRUE(server_.GetData().IsEmpty());
}

TEST_F(Events, SendingWorksDuringEnterButNotToTheDeparted) {
  bool sentOnEnter = false;
  // Starts true so the test sees the false that SendData returns during leave.
  bool sentOnLeave = true;
  server_.Bind(MessageServer::ClientEnter, [&] {
    sentOnEnter = server_.SendData(server_.GetClient(), Text("hello"));
  });
  server_.Bind(MessageServer::ClientLeave, [&] {
    sentOnLeave = server_.SendData(server_.GetClient(), Text("late"));
  });
  Socket client = Connect(port_);
  Received received;
  // ReadAvailable adds to received on each call; five bytes is the length of "hello".
  ASSERT_TRUE(RunUntil(server_, [&] {
    ReadAvailable(client, received);
    return received.bytes.size() >= 5;
  }));
  EXPECT_TRUE(sentOnEnter);
  EXPECT_EQ(received.bytes, "hello");
  client.Reset();
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 0; }));
  // By the leave event the client can no longer be sent to.
  EXPECT_FALSE(sentOnLeave);
}

TEST_F(Events, SendDataResults) {
  Socket client = Connect(port_);
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientEnter, 1));
  const Text address = AddressOf(client);

  // An empty address and an address with no client both fail.
  EXPECT_FALSE(server_.SendData(Text(), ByteSeq("x")));
  EXPECT_FALSE(server_.SendData(Text("127.0.0.1:1"), ByteSeq("x")));
  // A prefix of a known address is another address.
  EXPECT_FALSE(
      server_.SendData(Text(address.View().substr(0, 10)), ByteSeq("x")));
  // An empty payload succeeds but puts nothing on the wire.
  EXPECT_TRUE(server_.SendData(address, ByteSeq()));
  // The length 3 keeps the embedded zero byte in the payload.
  EXPECT_TRUE(server_.SendData(address, ByteSeq(std::string_view("a\0b", 3))));
  // Both bytes of "cd" still go out with this argument, as the expected "a\0bcd" shows.
  EXPECT_TRUE(server_.SendData(address, Text("cd"), 1));

  Received received;
  RunFor(server_, milliseconds(50));
  ReadAvailable(client, received);
  // The empty send added nothing, the zero byte went out as it is.
  EXPECT_EQ(received.bytes, std::string("a\0bcd", 5));
}

TEST_F(Events, AClientAddressIsDottedAddressColonPort) {
  Socket client = Connect(port_);
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientEnter, 1));
  const Text address = log_.All()[0].client;
  EXPECT_EQ(address, AddressOf(client));
  ASSERT_EQ(server_.Clients().Count(), 1);
  EXPECT_EQ(server_.Clients().Entries()[0].address, address);
  EXPECT_EQ(address.View().substr(0, 10), "127.0.0.1:");
}

// Pieces after the request line are judged each on its own; pieces of the
// request line itself are joined.
struct ArrivalCase {
  const char* name;
  std::vector<std::string> pieces;  // written with a pause between them
  std::vector<std::string> arrivals;
};

void PrintTo(const ArrivalCase& c, std::ostream* out) { *out << c.name; }

class Arrivals : public LoopbackTest,
                 public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrivals, AreCutAndJoinedAtTheRequestLine) {
  const ArrivalCase& c = GetParam();
  Socket client = Connect(port_);
  for (const std::string& piece : c.pieces) {
    Write(client, piece);
    // 80 ms of running after each piece makes each piece a separate read on the server side.
    RunFor(server_, milliseconds(80));
  }
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival,
                           static_cast<int>(c.arrivals.size())));
  // 50 ms more lets any extra, unexpected arrival show up before comparing.
  RunFor(server_, milliseconds(50));
  std::vector<std::string> arrivals;
  for (const Raised& raised : log_.All()) {
    if (raised.event == MessageServer::DataArrival) {
      arrivals.push_back(raised.data);
    }
  }
  EXPECT_EQ(arrivals, c.arrivals);
}

// In InThreePieces, "GE", "T /shan" and "chu HTTP/1.1\r\n" are joined into one request line, while
// the final "\r\n" is an arrival of its own. A carriage return alone does not end the line, so
// BetweenCarriageReturnAndLineFeed gives one arrival. In LaterRequestsOnTheSameConnection, a
// second request's pieces are not joined.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Arrivals,
    ::testing::Values(
        ArrivalCase{"AfterTheRequestLine",
                    {"GET /fabu=a HTTP/1.1\r\n", "Host: x\r\n\r\n"},
                    {"GET /fabu=a HTTP/1.1\r\n", "Host: x\r\n\r\n"}},
        ArrivalCase{"InsideTheRequestLine",
                    {"GET /fabu=ab", "cd HTTP/1.1\r\n\r\n"},
                    {"GET /fabu=abcd HTTP/1.1\r\n\r\n"}},
        ArrivalCase{"BetweenCarriageReturnAndLineFeed",
                    {"GET /chaxun HTTP/1.1\r", "\nHost: x\r\n\r\n"},
                    {"GET /chaxun HTTP/1.1\r\nHost: x\r\n\r\n"}},
        ArrivalCase{"InThreePieces",
                    {"GE", "T /shan", "chu HTTP/1.1\r\n", "\r\n"},
                    {"GET /shanchu HTTP/1.1\r\n", "\r\n"}},
        ArrivalCase{"LaterRequestsOnTheSameConnection",
                    {"GET /chaxun HTTP/1.1\r\n\r\n", "GET /chax",
                     "un HTTP/1.1\r\n\r\n"},
                    {"GET /chaxun HTTP/1.1\r\n\r\n", "GET /chax",
                     "un HTTP/1.1\r\n\r\n"}}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(Events, SeveralThousandBytesSentAtOnceAreOneArrival) {
  // A request line over 6000 bytes long, written in a single call.
  std::string request = "GET /fabu=" + std::string(6000, 'x') + " HTTP/1.1\r\n";
  request += "Host: x\r\n\r\n";
  Socket client = Connect(port_);
  Write(client, request);
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival, 1));
  RunFor(server_, milliseconds(50));
  // Even at this size, one write yields one data event.
  EXPECT_EQ(log_.Count(MessageServer::DataArrival), 1);
  EXPECT_EQ(log_.DataOf(AddressOf(client)), request);
}

TEST_F(Events, OneArrivalHoldsAtMostOneMebibyte) {
  std::string request = "GET /fabu=x HTTP/1.1\r\n";
  // Three mebibytes after the request line, so the whole must be spread over several arrivals.
  request += std::string(3 * 1024 * 1024, 'y');
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  // Writing on another thread, since a write this large can block until the server, run here by
  // RunUntil, reads.
  std::thread writer([&] { Write(client, request); });
  const bool whole = RunUntil(
      server_, [&] { return log_.DataOf(address).size() >= request.size(); });
  writer.join();
  ASSERT_TRUE(whole);
  // Compared inside EXPECT_TRUE so that a failure does not print both multi-mebibyte strings.
  EXPECT_TRUE(log_.DataOf(address) == request);
  EXPECT_GE(log_.Count(MessageServer::DataArrival), 3);
  for (const Raised& raised : log_.All()) {
    EXPECT_LE(raised.data.size(), 1024u * 1024u);
  }
}

TEST_F(Events, AMebibyteWithoutALineEndIsDroppedAndTheConnectionClosed) {
  Socket client = Connect(port_);
  std::thread writer([&] {
    // 4096 bytes over one mebibyte with no line end at all.
    const std::string noLineEnd(1024 * 1024 + 4096, 'z');
    // The server may close before everything is written.
    TryWrite(client, noLineEnd);
  });
  const bool left = log_.WaitFor(MessageServer::ClientLeave, 1);
  writer.join();
  ASSERT_TRUE(left);
  // The bytes are dropped, not raised, and the connection is removed.
  EXPECT_EQ(log_.Count(MessageServer::DataArrival), 0);
  EXPECT_EQ(server_.Clients().Count(), 0);
}

TEST_F(Events, ABareRequestLineIsHandedOnAfterAPause) {
  Socket client = Connect(port_);
  Write(client, "GET /chaxun");
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival, 1));
  // The half line is raised on its own after the pause.
  EXPECT_EQ(log_.DataOf(AddressOf(client)), "GET /chaxun");
  // What follows is an arrival of its own.
  Write(client, " more");
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival, 2));
  EXPECT_EQ(log_.All().back().data, " more");
}

TEST_F(Events, APeerThatEndsItsSideGetsWhatItSentFirstThenLeaves) {
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  Write(client, "GET /fabu=half");
  // Ends only the client's sending side; the bytes written before it still arrive before the
  // leave.
  EndSending(client);
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientLeave, 1));
  ASSERT_EQ(log_.All().size(), 3u);
  EXPECT_EQ(log_.All()[1].event, MessageServer::DataArrival);
  EXPECT_EQ(log_.All()[1].data, "GET /fabu=half");
  EXPECT_EQ(log_.All()[2].event, MessageServer::ClientLeave);
  EXPECT_EQ(log_.All()[2].client, address);
}

TEST_F(Events, AResetIsAClose) {
  Socket client = Connect(port_);
  Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(log_.WaitFor(MessageServer::DataArrival, 1));
  Reset(client);
  ASSERT_TRUE(log_.WaitFor(MessageServer::ClientLeave, 1));
  EXPECT_EQ(server_.Clients().Count(), 0);
}

TEST_F(Events, AResetWithAnAnswerUnreadIsAClose) {
  // The peer leaves with a response unread and a request unanswered, as
  // some download tools do.
  server_.Bind(MessageServer::DataArrival,
               [&] { server_.SendData(server_.GetClient(), Text("answer")); });
  Socket client = Connect(port_);
  Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  RunFor(server_, milliseconds(50));
  Reset(client);
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 0; }));
  // Leaving with an answer unread still empties the client list and leaves no readiness behind.
  EXPECT_TRUE(NothingLeftToReport(server_));
}

}  // namespace
}  // namespace board::testing
