#pragma once

#include <cstdint>
#include <memory>

#include "net/listen_failure.h"
#include "net/socket_handle.h"
#include "text/text.h"

namespace board {

enum class AcceptStatus {
  kAccepted,
  kNoneWaiting,
  kRefused,  // this one connection could not be had; others may
  kOutOfDescriptors,
  kFailed
};

struct AcceptResult {
  AcceptStatus status = AcceptStatus::kFailed;
  Socket socket;
  Text address;  // "a.b.c.d:port" or "[ipv6]:port" (peer_address.h)
};

// A non-blocking TCP listener on every local address, and what it takes to
// keep accepting when the process runs short of descriptors. Where the system
// has IPv6 it is one dual-stack socket on [::], which IPv4 clients reach as
// well; elsewhere it is an IPv4 socket on 0.0.0.0.
class Listener {
 public:
  // Where descriptors are numbered (Linux): those below the limit that
  // connections never take, so that the handlers can still open a file while
  // clients fill the table.
  static constexpr int kReservedDescriptors = 4;

  // Listening nowhere.
  Listener();
  // Listening on port, or nowhere when the port cannot be had (taken by
  // another socket, not allowed); Failure() then says why.
  explicit Listener(std::uint16_t port);
  ~Listener();
  Listener(Listener&& other) noexcept;
  Listener& operator=(Listener&& other) noexcept;

  bool IsListening() const { return socket_.IsValid(); }
  // Why it does not listen; kNone when it does, or was never asked to.
  ListenFailure Failure() const { return failure_; }
  NativeSocket Native() const { return socket_.Get(); }

  // Accepts one waiting connection as a non-blocking socket. When the
  // process is out of descriptors, it drops the waiting connection if it can,
  // so that the listener does not stay readable for nothing (kRefused), and
  // says kOutOfDescriptors only when it cannot: accepting should then pause.
  AcceptResult Accept();
  // Gets ready to accept again after a pause.
  void Recover();

 private:
  struct Reserve;

  Socket socket_;
  ListenFailure failure_ = ListenFailure::kNone;
  // What the platform keeps aside for a full descriptor table; none where
  // there is no such table.
  std::unique_ptr<Reserve> reserve_;
};

}  // namespace board
