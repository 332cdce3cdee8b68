/*
 * Checks how MessageServer serves a connection whose bytes or close are already waiting when it is
 * accepted, arrive only afterwards, or are split around that moment. The AcceptPaths fixture binds
 * all three events to Record, which logs each event in order under the client's address. When
 * answer_ is set, Record also replies and asks for a close after sending, and onEnter_ lets a test
 * act from inside the enter event. TurnOnce runs exactly one HandleReadiness call, so a test can
 * assert what a single turn achieved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// Ends in an empty line, so it is a whole request with no headers, and data events are compared
// with it byte for byte.
constexpr std::string_view kRequest = "GET /chaxun HTTP/1.1\r\n\r\n";

// Waits for the server to have something to do, then lets it handle it in
// exactly one call.
bool TurnOnce(MessageServer& server) {
  // Fails after five seconds without readiness, so the caller's ASSERT fails instead of hanging,
  // and HandleReadiness is not called.
  if (!WaitForReadiness(server, milliseconds(5000))) return false;
  server.HandleReadiness();
  return true;
}

// Records every event as "enter", "data:<bytes>" or "leave", per client;
// optionally answers each arrival and closes, as the program does.
class AcceptPaths : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    // Each lambda captures its own event kind by value, so seen_ gets every event in the order
    // raised, tagged with its kind.
    for (int event : {MessageServer::DataArrival, MessageServer::ClientEnter,
                      MessageServer::ClientLeave}) {
      server_.Bind(event, [this, event] { Record(event); });
    }
  }

  void Record(int event) {
    // Read while the handler runs: the events test shows GetClient is empty outside an event.
    const Text client = server_.GetClient();
    std::string seen = event == MessageServer::ClientEnter ? "enter"
                       : event == MessageServer::ClientLeave
                           ? "leave"
                           : "data:" + std::string(server_.GetData().View());
    // Stored as a (client, text) pair so that EventsOf can pick out one connection's history when
    // many clients interleave.
    seen_.emplace_back(client, std::move(seen));
    // onEnter_ runs after "enter" is already in seen_, so a port move or close it makes happens
    // inside the enter event.
    if (event == MessageServer::ClientEnter && onEnter_) onEnter_();
    // Only a data event is answered: SendData followed by CloseAfterSend should give the client
    // "answer" and then an orderly end of stream.
    if (event == MessageServer::DataArrival && answer_) {
      server_.SendData(client, Text("answer"));
      server_.CloseAfterSend(client);
    }
  }

  // A client whose request waits when the server next turns: after that one
  // turn it must have its answer and the end of the stream, and the server
  // must have raised enter, data and leave for it.
  void ExpectAWaitingRequestServedInOneTurn(int port) {
    Socket client = Connect(port);
    const Text address = AddressOf(client);
    Write(client, kRequest);
    // No turn has run yet, so the request is already there when the server first accepts the
    // connection.
    WaitUntilTaken(client);
    // The accept, the read, the answer and the close must all happen in this one call.
    ASSERT_TRUE(TurnOnce(server_));
    Received received;
    // ReadAvailable does not run the server, so whatever it gets was produced by that single turn.
    ReadAvailable(client, received);
    EXPECT_EQ(received.bytes, "answer");
    EXPECT_TRUE(received.ended);
    EXPECT_FALSE(received.reset);
    EXPECT_EQ(EventsOf(address),
              (std::vector<std::string>{
                  "enter", "data:" + std::string(kRequest), "leave"}));
  }

  // Keeps seen_'s order and compares whole addresses; a client with no events gives an empty
  // vector.
  std::vector<std::string> EventsOf(const Text& client) const {
    std::vector<std::string> events;
    for (const auto& [who, what] : seen_) {
      if (who == client) events.push_back(what);
    }
    return events;
  }

  bool answer_ = false;
  std::function<void()> onEnter_;
  std::vector<std::pair<Text, std::string>> seen_;
};

TEST_F(AcceptPaths, ARequestWaitingAtTheAcceptIsAnsweredAndClosedInOneCall) {
  answer_ = true;
  ExpectAWaitingRequestServedInOneTurn(port_);
  // A count of zero shows the connection was also removed within the same call.
  EXPECT_EQ(server_.Clients().Count(), 0);
  // Nothing of it is left for the poller to report.
  EXPECT_TRUE(NothingLeftToReport(server_));
}

// Connected clients that send nothing must not wake the server: every
// wake-up is a turn of the window's thread for nothing.
TEST_F(AcceptPaths, IdleClientsLeaveTheServerAsleep) {
  std::vector<Socket> idle;
  for (int i = 0; i < 8; ++i) idle.push_back(Connect(port_));
  // First lets all eight connections be accepted, then runs 50 ms more so that any remaining work
  // is drained before counting.
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 8; }));
  RunFor(server_, milliseconds(50));
  int wakes = 0;
  for (int turn = 0; turn < 20; ++turn) {
    // Twenty waits of 10 ms each, about 200 ms; any readiness reported while the eight clients are
    // silent counts as a wake.
    if (!WaitForReadiness(server_, milliseconds(10))) continue;
    ++wakes;
    server_.HandleReadiness();
  }
  EXPECT_EQ(wakes, 0);
}

// When the bytes of a connection come, relative to its acceptance, must not
// change what the handlers see.
struct TimingCase {
  const char* name;
  std::string beforeAccept;
  // When true, the client closes before the first turn instead of waiting for the server to take
  // it.
  bool closedBeforeAccept;
  // Each piece is written after the server has run for 30 ms, so it comes as a read of its own
  // after the accept.
  std::vector<std::string> afterAccept;  // with a pause before each
  std::vector<std::string> events;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class ArrivalTiming : public AcceptPaths,
                      public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ArrivalTiming, GivesTheSameEventsInOrder) {
  const TimingCase& c = GetParam();
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  // An empty beforeAccept writes nothing, so the accept can find a connection with no bytes.
  if (!c.beforeAccept.empty()) Write(client, c.beforeAccept);
  if (c.closedBeforeAccept) {
    client.Reset();
  } else {
    WaitUntilTaken(client);
  }
  // Whatever was waiting, the first event raised for the client after one turn must be "enter".
  ASSERT_TRUE(TurnOnce(server_));
  ASSERT_FALSE(EventsOf(address).empty());
  EXPECT_EQ(EventsOf(address).front(), "enter");
  for (const std::string& piece : c.afterAccept) {
    RunFor(server_, milliseconds(30));
    Write(client, piece);
  }
  RunFor(server_, milliseconds(30));
  // Closing the client ends every case with "leave"; RunUntil keeps turning until the client list
  // is empty.
  client.Reset();
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 0; }));
  EXPECT_EQ(EventsOf(address), c.events);
  EXPECT_TRUE(NothingLeftToReport(server_));
}

// In SplitAcrossTheAccept, "GET /cha" comes before the accept and the rest after, yet one data
// event carries all of kRequest, because pieces of a request line are joined. In
// LineBeforeAndHeadersAfterTheAccept, the headers come after a whole request line and form a
// second event.
INSTANTIATE_TEST_SUITE_P(
    Requests, ArrivalTiming,
    ::testing::Values(
        TimingCase{"WaitingAtTheAccept",
                   std::string(kRequest),
                   false,
                   {},
                   {"enter", "data:" + std::string(kRequest), "leave"}},
        TimingCase{"OnlyAfterTheAccept",
                   "",
                   false,
                   {std::string(kRequest)},
                   {"enter", "data:" + std::string(kRequest), "leave"}},
        TimingCase{"SplitAcrossTheAccept",
                   "GET /cha",
                   false,
                   {"xun HTTP/1.1\r\n\r\n"},
                   {"enter", "data:" + std::string(kRequest), "leave"}},
        TimingCase{"LineBeforeAndHeadersAfterTheAccept",
                   "GET /chaxun HTTP/1.1\r\n",
                   false,
                   {"Host: x\r\n\r\n"},
                   {"enter", "data:GET /chaxun HTTP/1.1\r\n",
                    "data:Host: x\r\n\r\n", "leave"}},
        TimingCase{"ClosedWithoutDataBeforeTheAccept",
                   "",
                   true,
                   {},
                   {"enter", "leave"}},
        TimingCase{"AHalfLineAndTheCloseBeforeTheAccept",
                   "GET /fabu=half",
                   true,
                   {},
                   {"enter", "data:GET /fabu=half", "leave"}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) {
      // gtest takes this as the test name suffix, so each case name must be letters, digits or
      // underscores.
      return std::string(info.param.name);
    });

TEST_F(AcceptPaths, AHalfLineWaitingAtTheAcceptIsHandedOnAfterThePause) {
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  Write(client, "GET /chaxun");
  WaitUntilTaken(client);
  ASSERT_TRUE(TurnOnce(server_));
  // An incomplete request line waiting at the accept is held back, so the single turn raises only
  // "enter".
  EXPECT_EQ(EventsOf(address), std::vector<std::string>{"enter"});
  // Further turns hand the held bytes on after the pause as the client's second event.
  ASSERT_TRUE(RunUntil(server_, [&] { return EventsOf(address).size() == 2; }));
  EXPECT_EQ(EventsOf(address).back(), "data:GET /chaxun");
}

TEST_F(AcceptPaths, AMoveOfThePortOnEnterStillServesTheWaitingRequest) {
  answer_ = true;
  const int next = FreePort();
  // Moves the listener from inside the enter event, in the middle of the turn that accepted the
  // client.
  onEnter_ = [&] { server_.SetPort(next); };
  ExpectAWaitingRequestServedInOneTurn(port_);
  EXPECT_TRUE(server_.IsListening());
  // The moved listener accepts on the new port.
  EXPECT_TRUE(Connect(next).IsValid());
}

TEST_F(AcceptPaths, AFailedMoveOnEnterLeavesTheRequestUntilListeningAgain) {
  answer_ = true;
  MessageServer holder;  // takes a port so that the move fails
  const int taken = FreePort();
  holder.SetPort(taken);
  ASSERT_TRUE(holder.IsListening());
  onEnter_ = [&] { server_.SetPort(taken); };
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  Write(client, kRequest);
  WaitUntilTaken(client);
  ASSERT_TRUE(TurnOnce(server_));
  // The move to a port the holder owns fails, leaving the server not listening while the request
  // is still unread.
  ASSERT_FALSE(server_.IsListening());
  RunFor(server_, milliseconds(50));
  // After 50 ms of running there is still no data event, because nothing is read while not
  // listening.
  EXPECT_EQ(EventsOf(address), std::vector<std::string>{"enter"});
  // Nothing wakes the loop, so the unread request cannot make it spin.
  EXPECT_TRUE(NothingLeftToReport(server_));

  // Cleared so that no later enter moves the port back to the taken one.
  onEnter_ = nullptr;
  // Listening again resumes the waiting client: its request is read, answered and closed.
  server_.SetPort(FreePort());
  ASSERT_TRUE(server_.IsListening());
  const Received received = ReadToEnd(server_, client);
  EXPECT_EQ(received.bytes, "answer");
  EXPECT_EQ(EventsOf(address),
            (std::vector<std::string>{"enter", "data:" + std::string(kRequest),
                                      "leave"}));
}

TEST_F(AcceptPaths, ACloseAskedForOnEnterSendsTheGreetingAndReadsNothing) {
  onEnter_ = [&] {
    server_.SendData(server_.GetClient(), Text("greeting"));
    server_.CloseAfterSend(server_.GetClient());
  };
  Socket client = Connect(port_);
  const Text address = AddressOf(client);
  Write(client, kRequest);
  WaitUntilTaken(client);
  // The request is unread, so a plain close would reset the connection.
  const Received received = ReadToEnd(server_, client);
  EXPECT_EQ(received.bytes, "greeting");
  EXPECT_FALSE(received.reset);
  client.Reset();
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 0; }));
  // No data event: the close asked for on enter came before the request was read.
  EXPECT_EQ(EventsOf(address), (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(AcceptPaths, ABurstLargerThanOneTurnIsServedInOrderPerClient) {
  answer_ = true;
  constexpr int kClients = 150;
  std::vector<Socket> clients;
  // All 150 connect and write before the server runs, so many connections wait at once, more than
  // one turn serves.
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(Connect(port_));
    ASSERT_TRUE(clients.back().IsValid()) << i;
    Write(clients.back(), kRequest);
  }
  for (const Socket& client : clients) {
    // Reads clients in connection order, with the server running while it waits.
    const Received received = ReadToEnd(server_, client);
    ASSERT_EQ(received.bytes, "answer");
    ASSERT_FALSE(received.reset);
  }
  ASSERT_TRUE(
      RunUntil(server_, [&] { return server_.Clients().Count() == 0; }));
  for (const Socket& client : clients) {
    EXPECT_EQ(EventsOf(AddressOf(client)),
              (std::vector<std::string>{
                  "enter", "data:" + std::string(kRequest), "leave"}));
  }
  EXPECT_TRUE(NothingLeftToReport(server_));
}

}  // namespace
}  // namespace board::testing
