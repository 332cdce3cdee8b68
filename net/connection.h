#pragma once

#include <cstdint>

#include "net/output_queue.h"
#include "net/request_line_joiner.h"
#include "net/socket_handle.h"
#include "text/text.h"

namespace board {

// Everything the server keeps for one accepted connection.
struct Connection {
  explicit Connection(OutputBudget& budget) : output(budget) {}

  // A connection's life: it starts kOpen and ends kClosed, and each change
  // has its own function in the server.
  enum class State {
    kOpen,      // arrivals are handed on
    kClosing,   // asked to close once its output is sent; arrivals dropped
    kShut,      // our sending side is shut; waiting for the peer to close
    kDraining,  // the peer has closed and the connection left the table;
                // only the kept output is still sent
    kBroken,    // a send failed, or its output overflowed or was shed: to be
                // closed as a reset once no handler runs
    kClosed,    // its socket is closed; its memory goes at the end of the turn
  };

  Socket socket;
  int slot = -1;             // where the server keeps it
  std::uint32_t serial = 0;  // tells this connection from a later one in the
                             // same slot
  Text address;
  State state = State::kOpen;
  OutputQueue output;
  // When the kernel last took bytes of the output, or when the output began
  // to be kept: the connection that went longest without is shed first.
  std::int64_t outputMovedAt = 0;
  RequestLineJoiner joiner;
  // The kernel holds back the last bytes sent by a handler, to go out with
  // the FIN when the handler closes the connection, or else once it returns.
  bool holdingBytes = false;
  // Which of the server's two pollers watches it: one whose output waits for
  // the peer to read is watched apart from those that wait for requests, so
  // slow readers never stand in the way of new arrivals. A connection
  // answered and closed right after it was accepted is never watched.
  enum class Watcher { kNone, kArrivals, kOutput };
  Watcher watchedBy = Watcher::kNone;
  unsigned watchedFor = 0;  // Interest bits given to the poller
  // When the kept start of the request line is handed on regardless.
  std::int64_t lineDeadline = 0;
  bool lineTimerQueued = false;

  bool InTable() const {
    return state != State::kDraining && state != State::kClosed;
  }
  bool AcceptsOutput() const {
    return state == State::kOpen || state == State::kClosing;
  }
};

}  // namespace board
