#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "net/client_table.h"
#include "net/connection.h"
#include "net/deadline_queue.h"
#include "net/deadline_timer.h"
#include "net/listener.h"
#include "net/output_budget.h"
#include "net/poller.h"
#include "text/byte_pieces.h"
#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// What the socket layer reports. Each call returns false when its handler
// destroyed the server; the caller must then return at once, touching
// nothing of the server on the way out.
struct AcceptResult;

class ServerEvents {
 public:
  virtual bool DataArrived(ByteSeq data, const Text& client) = 0;
  virtual bool ClientEntered(const Text& client) = 0;
  virtual bool ClientLeft(const Text& client) = 0;

 protected:
  ~ServerEvents() = default;
};

// The socket layer: the listener, the connections and their table,
// accepting, reading, sending and closing, driven by one epoll set that also
// holds a timer. It knows nothing of what the bytes mean.
class ServerCore {
 public:
  static constexpr std::size_t kMaxArrival = 1024 * 1024;
  static constexpr std::size_t kMaxKeptOutput = 64 * 1024 * 1024;
  // When an answer would pass the output budget, shedding goes on until the
  // budget is this full with the answer, so that the next answers find room
  // without shedding again.
  static constexpr int kShedDownToPercent = 75;
  static constexpr std::int64_t kLineWait = 300'000'000;     // ns
  static constexpr std::int64_t kShutWait = 2'000'000'000;   // ns
  static constexpr std::int64_t kAcceptPause = 100'000'000;  // ns
  static constexpr int kMaxAcceptsPerTurn = 64;
  // HandleReadiness takes up to this many batches of ready descriptors from
  // each poller, and no further batch once this much time (ns) has passed;
  // the output's poller gets one batch at least.
  static constexpr int kMaxBatchesPerCall = 4;
  static constexpr std::int64_t kTurnBudget = 1'000'000;

  ServerCore(ServerEvents& events, std::size_t outputBudget);
  // Closes every connection, raising nothing, then the listener.
  ~ServerCore();
  ServerCore(const ServerCore&) = delete;
  ServerCore& operator=(const ServerCore&) = delete;

  // Closes the listener, if any, and listens on port; connections stay.
  bool StartListening(std::uint16_t port);
  bool IsListening() const { return listener_.IsListening(); }

  // What the event loop waits on; once any is signalled, it calls
  // HandleReadiness.
  std::span<const Waitable> Waitables() const { return arrivals_.Waitables(); }
  // Handles what is ready now. Returns false when a handler destroyed the
  // server.
  bool HandleReadiness();
  // Has the poller call HandleReadiness itself where it can (see
  // Poller::CallWhenReady).
  void HandleReadinessItself();

  bool Send(const Text& client, const BytePieces& data, int waitSeconds);
  void CloseAfterSend(const Text& client);

  const ClientTable& Clients() const { return table_; }
  // Everything the connections keep unsent.
  const OutputBudget& KeptOutput() const { return budget_; }

 private:
  using ConnectionId = std::pair<int, std::uint32_t>;

  bool HandleBatches(Poller& poller, std::int64_t end);
  bool Dispatch(const Readiness& ready);
  bool OnAcceptReady();
  bool AcceptWaiting();
  bool Adopt(AcceptResult&& accepted);
  bool ServeAtOnce(const ConnectionId& id);
  bool OnClientReady(Connection& connection, const Readiness& ready);
  bool OnReadable(Connection& connection, bool peerClosed);
  bool DiscardArrivals(Connection& connection);
  bool Deliver(const ConnectionId& id, ByteSeq bytes);
  bool EndOfStream(const ConnectionId& id, bool reset);
  bool Flush(Connection& connection);
  static bool ReadyToTake(const Connection& connection, int waitSeconds);
  bool Keep(Connection& connection, const BytePieces& data, std::size_t sent);
  void MakeRoom(std::size_t cost, const Connection& spared);
  bool OnTimer();
  bool OnDeadline(const DeadlineQueue::Entry& entry, std::int64_t now);
  bool Settle();
  bool SettleOne(Connection& connection);
  bool CloseWithLeave(Connection& connection);
  void Release(Connection& connection);

  void MarkBroken(Connection& connection);
  void AskToSettle(const Connection& connection);
  void KeepLineUntil(Connection& connection, std::int64_t moment);
  void Rewatch(Connection& connection);
  Poller& PollerOf(Connection::Watcher watcher);
  void WatchAllClients();
  void ForgetAllClients();
  void PauseAccepting();
  void ResumeAccepting();
  void UpdateTimer();

  int TakeSlot();
  Connection* Find(int slot, std::uint32_t serial) const;
  Connection* Find(const ConnectionId& id) const {
    return Find(id.first, id.second);
  }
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
  std::uint32_t lastSerial_ = 0;
  // Every connection in the slot it was given when accepted; a freed slot is
  // given again, most recently freed first, so the numbers stay small and
  // dense whatever the system calls its sockets.
  std::vector<std::unique_ptr<Connection>> slots_;
  std::vector<int> freeSlots_;
  ClientTable table_;
  DeadlineQueue deadlines_;
  // Connections to look at once no handler runs: a close asked for or a
  // failed send, whose ClientLeave must not be raised inside another event.
  std::vector<ConnectionId> toSettle_;
  // The connections accepted in this turn, served once all are accepted.
  std::vector<ConnectionId> justAccepted_;
  // Where every read lands before it is copied into an arrival of its exact
  // size; handlers never run while it holds anything.
  std::vector<unsigned char> scratch_;
};

}  // namespace board
