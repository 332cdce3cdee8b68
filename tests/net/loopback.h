#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "net/message_server.h"
#include "net/socket_handle.h"
#include "text/byte_seq.h"
#include "text/text.h"

namespace board::testing {

using std::chrono::milliseconds;

// A port that nothing listened on a moment ago.
int FreePort();
// Whether some socket listens on port now.
bool PortTaken(int port);

// A blocking client socket connected to 127.0.0.1:port; invalid when refused.
Socket Connect(int port);
// The same with the smallest receive buffer the kernel allows, so that the
// server's kernel soon stops taking what is sent to a client that does not
// read.
Socket ConnectNarrow(int port);
// Connects a socket made beforehand (connecting needs no new descriptor).
bool ConnectSocket(const Socket& client, int port);
// The address the server names this client by, "127.0.0.1:port".
Text AddressOf(const Socket& client);
// The same over IPv6: a blocking client connected to [::1]:port; invalid
// when refused or where the system has no IPv6.
Socket ConnectIpv6(int port);
// The address the server names such a client by, "[::1]:port".
Text Ipv6AddressOf(const Socket& client);
// A socket listening on port in one family only, as another program may
// hold it: on 0.0.0.0, or on [::] with IPV6_V6ONLY. Invalid when the port
// cannot be had.
Socket ListenIpv4Only(int port);
Socket ListenIpv6Only(int port);
void Write(const Socket& client, std::string_view bytes);
// Waits (up to a second) until the server's kernel has taken everything the
// client wrote, so that the bytes wait unread on the server's side.
void WaitUntilTaken(const Socket& client);
// Closes with a reset instead of an orderly end.
void Reset(Socket& client);

// Waits up to timeout for one of the server's waitables to be signalled.
bool WaitForReadiness(const MessageServer& server, milliseconds timeout);
// Runs the server's readiness loop until done() holds or the time is up;
// returns done().
bool RunUntil(MessageServer& server, const std::function<bool()>& done,
              milliseconds timeout = milliseconds(5000));
void RunFor(MessageServer& server, milliseconds time);
// Whether the readiness descriptor is readable now, i.e. whether a loop
// watching it would be woken.
bool IsAwake(const MessageServer& server);
// Whether nothing is left for the server to handle: it is not awake, or (on
// Windows, whose network events are signalled asynchronously, so that one may
// come after the turn that handled it) one more turn leaves it asleep.
bool NothingLeftToReport(MessageServer& server);

// What a client received: its bytes, and whether the stream has ended.
struct Received {
  std::string bytes;
  bool ended = false;
  bool reset = false;  // it ended with a reset rather than an orderly close
};
// Reads without blocking what has arrived so far.
void ReadAvailable(const Socket& client, Received& into);
// Receives what is there, up to into.size() bytes, waiting for the first if
// asked to; 0 at the end of the stream, on a failure, or when nothing is
// there and the call may not wait.
std::size_t ReceiveSome(const Socket& client, std::span<char> into, bool wait);
// Writes what the kernel takes, ignoring a peer that is gone.
void TryWrite(const Socket& client, std::string_view bytes);
// Ends the client's sending side; it can still read.
void EndSending(const Socket& client);
// Runs the server until the client has seen its stream end.
Received ReadToEnd(MessageServer& server, const Socket& client,
                   milliseconds timeout = milliseconds(5000));

// Every event the server raised, with what GetClient and GetData gave.
struct Raised {
  int event = -1;
  Text client;
  std::string data;
};

class EventLog {
 public:
  explicit EventLog(MessageServer& server);
  const std::vector<Raised>& All() const { return raised_; }
  int Count(int event) const;
  std::string DataOf(const Text& client) const;
  // Runs until count events of this number were raised in all.
  bool WaitFor(int event, int count, milliseconds timeout = milliseconds(5000));

 private:
  MessageServer& server_;
  std::vector<Raised> raised_;
};

// A server moved to a free port, with every event logged.
class LoopbackTest : public ::testing::Test {
 protected:
  explicit LoopbackTest(std::size_t outputBudget = OutputBudget::kDefaultLimit)
      : server_(outputBudget) {}
  void SetUp() override;

  MessageServer server_;
  EventLog log_{server_};
  int port_ = 0;
};

}  // namespace board::testing
