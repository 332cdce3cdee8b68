/*
 * Implements the helpers that drive a MessageServer and record its events through
 * WaitForReadiness, which waits on the server's waitables up to a timeout. RunUntil alternates
 * short waits with HandleReadiness calls, and EventLog records each bound event as it is raised.
 */
#include <gtest/gtest.h>

#include "tests/net/loopback.h"

namespace board::testing {

bool RunUntil(MessageServer& server, const std::function<bool()>& done,
              milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // Each wait lasts at most 5 ms, so done() is checked again even when the server stays quiet.
    if (WaitForReadiness(server, milliseconds(5))) server.HandleReadiness();
  }
  return true;
}

void RunFor(MessageServer& server, milliseconds time) {
  RunUntil(
      server, [] { return false; }, time);
}

bool IsAwake(const MessageServer& server) {
  // A zero timeout asks whether a waitable is signalled right now.
  return WaitForReadiness(server, milliseconds(0));
}

Received ReadToEnd(MessageServer& server, const Socket& client,
                   milliseconds timeout) {
  Received received;
  // The result of RunUntil is dropped; received.ended tells whether the end was seen.
  RunUntil(
      server,
      [&] {
        ReadAvailable(client, received);
        return received.ended;
      },
      timeout);
  return received;
}

EventLog::EventLog(MessageServer& server) : server_(server) {
  for (int event : {MessageServer::DataArrival, MessageServer::ClientEnter,
                    MessageServer::ClientLeave}) {
    server.Bind(event, [this, event] {
      // GetClient and GetData are read while the handler runs, the only time they describe this
      // event.
      raised_.push_back(Raised{event, server_.GetClient(),
                               std::string(server_.GetData().View())});
    });
  }
}

int EventLog::Count(int event) const {
  int count = 0;
  for (const Raised& raised : raised_) count += raised.event == event ? 1 : 0;
  return count;
}

std::string EventLog::DataOf(const Text& client) const {
  std::string data;
  for (const Raised& raised : raised_) {
    if (raised.event == MessageServer::DataArrival && raised.client == client) {
      data += raised.data;
    }
  }
  return data;
}

bool EventLog::WaitFor(int event, int count, milliseconds timeout) {
  // The condition counts every event raised so far, not just those after the call.
  return RunUntil(
      server_, [&] { return Count(event) >= count; }, timeout);
}

void LoopbackTest::SetUp() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A new port is probed on each attempt, at most five times, before the test fails.
    port_ = FreePort();
    server_.SetPort(port_);
    if (server_.IsListening()) return;
  }
  FAIL() << "no free port to listen on";
}

}  // namespace board::testing
