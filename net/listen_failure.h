#pragma once

namespace board {

// Why the server could not listen on its port, in terms a user can act on;
// the window turns it into words.
enum class ListenFailure {
  kNone,        // it listens
  kPortInUse,   // another socket, of this program or another, holds the port
  kNotAllowed,  // the system does not let this program have the port
  kNoSockets,   // no socket could be made: no network, or none left
  kOther,
};

}  // namespace board
