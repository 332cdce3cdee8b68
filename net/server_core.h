#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "net/client_table.h"
#include "net/connection.h"
#include "net/connection_slots.h"
#include "net/deadline_queue.h"
#include "net/deadline_timer.h"
#include "net/listen_failure.h"
#include "net/listener.h"
#include "net/output_budget.h"
#include "net/poller.h"
#include "text/byte_pieces.h"
#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// What the socket layer reports, synchronously, to the one that owns it.
// A handler may do anything with the server, ending it included (see
// ServerCore::EndAfterTurn).
struct AcceptResult;

class ServerEvents {
 public:
  virtual void DataArrived(ByteSeq data, const Text& client) = 0;
  virtual void ClientEntered(const Text& client) = 0;
  virtual void ClientLeft(const Text& client) = 0;

 protected:
  ~ServerEvents() = default;
};

// The socket layer: the listener, the connections and their table,
// accepting, reading, sending and closing, driven by two pollers and a timer.
// It knows nothing of what the bytes mean.
//
// Work happens in turns (HandleReadiness). Whatever a handler does in a turn
// (close a connection, end the server) takes effect at once for everything
// it can see, but nothing is freed before the turn ends, so the core never
// has to ask, after a handler returns, whether what it was working on is
// still there.
class ServerCore {
 public:
  static constexpr std::size_t kMaxArrival = 1024 * 1024;
  static constexpr std::size_t kMaxKeptOutput = 64 * 1024 * 1024;
  static constexpr std::int64_t kLineWait = 300'000'000;     // ns
  static constexpr std::int64_t kShutWait = 2'000'000'000;   // ns
  static constexpr std::int64_t kAcceptPause = 100'000'000;  // ns
  static constexpr int kMaxAcceptsPerTurn = 64;
  // HandleReadiness takes up to this many batches of ready sockets from
  // each poller, and no further batch once this much time (ns) has passed;
  // the output's poller gets one batch at least.
  static constexpr int kMaxBatchesPerCall = 4;
  static constexpr std::int64_t kTurnBudget = 1'000'000;

  ServerCore(ServerEvents& events, std::size_t outputBudget);
  // Closes every connection, raising nothing, then the listener. Not to be
  // called inside a turn: EndAfterTurn is for that.
  ~ServerCore();
  ServerCore(const ServerCore&) = delete;
  ServerCore& operator=(const ServerCore&) = delete;

  // Closes the listener, if any, and listens on port; connections stay.
  // Returns why it does not listen now, kNone when it does.
  ListenFailure StartListening(std::uint16_t port);
  bool IsListening() const { return listener_.IsListening(); }

  // What the event loop waits on; once any is signalled, it calls
  // HandleReadiness.
  std::span<const Waitable> Waitables() const { return arrivals_.Waitables(); }
  // One turn: handles what is ready now. Called again from a handler (a
  // nested event loop), it does nothing.
  void HandleReadiness();
  bool InTurn() const { return inTurn_; }
  // For a handler that ends the server: every connection and the listener
  // close now, raising nothing, as at destruction (the process may end
  // before the turn does); the turn raises no further event and handles
  // nothing more, and the owner destroys the core once HandleReadiness has
  // returned.
  void EndAfterTurn();

  // Returns whether the data was sent or kept to be sent.
  bool Send(const Text& client, const BytePieces& data, int waitSeconds);
  void CloseAfterSend(const Text& client);

  const ClientTable& Clients() const { return table_; }
  // Everything the connections keep unsent.
  const OutputBudget& KeptOutput() const { return budget_; }

 private:
  using ConnectionId = std::pair<int, std::uint32_t>;

  void HandleBatches(Poller& poller, std::int64_t end);
  void Dispatch(const Readiness& ready);
  void OnAcceptReady();
  void AcceptWaiting();
  void Adopt(AcceptResult&& accepted);
  void ServeAtOnce(Connection& connection);
  void OnClientReady(Connection& connection, const Readiness& ready);
  void OnReadable(Connection& connection, bool peerClosed);
  void DiscardArrivals(Connection& connection);
  void EndOfStream(Connection& connection, bool reset);
  void Flush(Connection& connection);
  static bool ReadyToTake(const Connection& connection, int waitSeconds);
  bool Keep(Connection& connection, const BytePieces& data, std::size_t sent);
  void OnTimer();
  void OnDeadline(const DeadlineQueue::Entry& entry, std::int64_t now);
  void Settle();
  void SettleOne(Connection& connection);

  // The changes of a connection's state, one each.
  void BeginClosing(Connection& connection);
  void Shut(Connection& connection);
  void BeginDraining(Connection& connection);
  void Break(Connection& connection);
  void CloseWithLeave(Connection& connection);
  void Close(Connection& connection);
  // Frees the closed connections, once nothing refers to them.
  void RemoveClosed();

  void RaiseData(ByteSeq bytes, const Connection& connection);
  void RaiseLeave(const Text& client);

  void AskToSettle(const Connection& connection);
  void KeepLineUntil(Connection& connection, std::int64_t moment);
  // Decides what is watched of a connection, and by which poller.
  void Rewatch(Connection& connection);
  Poller& PollerOf(Connection::Watcher watcher);
  void WatchAllClients();
  void ForgetAllClients();
  void StopListening();
  void PauseAccepting();
  void ResumeAccepting();
  void UpdateTimer();

  static ConnectionId IdOf(const Connection& connection) {
    return {connection.slot, connection.serial};
  }

  ServerEvents& events_;
  // Before the connections, whose queues report to it until they go.
  OutputBudget budget_;
  // The listener, the timer, connections waiting for requests, and output_,
  // whose own readiness says that some kept output can go on.
  Poller arrivals_;
  // Connections with output kept for a peer that has not read it yet.
  Poller output_;
  bool outputReady_ = false;
  DeadlineTimer timer_;
  Listener listener_;
  bool acceptPaused_ = false;
  bool clientsWatched_ = false;
  bool inTurn_ = false;
  bool ending_ = false;
  ConnectionSlots connections_;
  ClientTable table_;
  DeadlineQueue deadlines_;
  // Connections to look at once no handler runs: a close asked for or a
  // failed send, whose ClientLeave must not be raised inside another event.
  std::vector<ConnectionId> toSettle_;
  // The slots of closed connections, freed at the end of the turn.
  std::vector<int> closed_;
  // The connections accepted in this turn, served once all are accepted.
  std::vector<Connection*> justAccepted_;
  // Where every read lands before it is copied into an arrival of its exact
  // size; handlers never run while it holds anything.
  std::vector<unsigned char> scratch_;
};

}  // namespace board
