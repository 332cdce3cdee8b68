#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "net/client_table.h"
#include "net/listen_failure.h"
#include "net/output_budget.h"
#include "net/socket_handle.h"
#include "text/byte_pieces.h"
#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// The TCP server: listens on one port on every local address, IPv4 and (where
// the system has it) IPv6, accepts any number of clients and raises its
// events synchronously on the thread that calls HandleReadiness. It knows
// nothing of what the bytes mean.
class MessageServer {
 public:
  enum Event { DataArrival = 0, ClientEnter = 1, ClientLeave = 2 };
  static constexpr int kDefaultPort = 19730;

  // Starts listening on kDefaultPort; a port that cannot be used leaves the
  // server not listening, and WhyNotListening says why. outputBudget bounds
  // what all clients together may keep unsent (see OutputBudget).
  explicit MessageServer(
      std::size_t outputBudget = OutputBudget::kDefaultLimit);
  // Closes every client connection (raising no event), then the listener.
  ~MessageServer();
  MessageServer(const MessageServer&) = delete;
  MessageServer& operator=(const MessageServer&) = delete;

  void SetPort(int port);
  int GetPort() const;
  bool IsListening() const;
  // Why the server does not listen, as found when it last tried (at creation
  // or on a SetPort that changed the port); kNone while it listens.
  ListenFailure WhyNotListening() const;

  // The bytes and client of the event in progress; empty outside one.
  ByteSeq GetData() const;
  Text GetClient() const;

  // Sends to the first client whose address equals client; a negative
  // waitSeconds means no wait. What the kernel does not take at once is kept
  // and sent when the socket becomes writable.
  bool SendData(const Text& client, const ByteSeq& data, int waitSeconds = -1);
  bool SendData(const Text& client, const Text& data, int waitSeconds = -1);
  // The pieces go out in order as one sequence; long pieces are kept shared,
  // not copied, while they wait for a slow reader.
  bool SendData(const Text& client, const BytePieces& data,
                int waitSeconds = -1);
  // Once everything queued for client is sent, ends the connection.
  void CloseAfterSend(const Text& client);

  // Binds the handler of an event number; an empty function unbinds it.
  void Bind(int event, std::function<void()> handler);

  const ClientTable& Clients() const;
  const OutputBudget& KeptOutput() const;

  // What an event loop waits on for the server (see socket_handle.h); when
  // any is signalled, it calls HandleReadiness, which handles what is ready
  // and never blocks.
  std::span<const Waitable> Waitables() const;
  void HandleReadiness();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace board
