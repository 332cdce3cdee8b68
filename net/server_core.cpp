#include "net/server_core.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "net/output_shedding.h"
#include "net/socket.h"

namespace board {
namespace {

constexpr std::int64_t kTimerSlack = 4'000'000;  // ns
constexpr std::int64_t kAtOnce = 1;
// One recv takes at most this much; most arrivals are far smaller.
constexpr std::size_t kScratchSize = 64 * 1024;

// Poller tags of what is not a connection.
constexpr std::uint64_t kTimerTag = 1;
constexpr std::uint64_t kListenerTag = 2;
constexpr std::uint64_t kOutputTag = 3;
static_assert(kOutputTag < ConnectionSlots::kFirstConnectionTag);

// Expiries a few milliseconds apart are handled in one turn instead of one
// turn each; every wait here is hundreds of milliseconds long.
std::int64_t WithSlack(std::int64_t moment) {
  return (moment / kTimerSlack + 1) * kTimerSlack;
}

}  // namespace

ServerCore::ServerCore(ServerEvents& events, std::size_t outputBudget)
    : events_(events), budget_(outputBudget), scratch_(kScratchSize) {
  arrivals_.WatchTimer(timer_, kTimerTag);
  // Without it no output could ever be kept; Rewatch then finds the socket
  // impossible to watch and breaks the connection.
  arrivals_.Nest(output_, kOutputTag);
}

ServerCore::~ServerCore() {
  table_.Clear();
  connections_.Clear();
  listener_ = Listener();
}

ListenFailure ServerCore::StartListening(std::uint16_t port) {
  StopListening();
  ListenFailure failure = ListenFailure::kNoSockets;
  if (arrivals_.IsValid()) {
    listener_ = Listener(port);
    failure = listener_.Failure();
    if (listener_.IsListening() &&
        !arrivals_.Watch(listener_.Native(), kWatchReadable, kListenerTag)) {
      listener_ = Listener();
      failure = ListenFailure::kOther;
    }
  }
  if (IsListening()) {
    WatchAllClients();
  } else {
    ForgetAllClients();
  }
  if (!inTurn_) UpdateTimer();
  return failure;
}

void ServerCore::EndAfterTurn() {
  ending_ = true;
  connections_.ForEach([this](Connection& connection) { Close(connection); });
  StopListening();
}

void ServerCore::HandleReadiness() {
  // A handler that runs a nested event loop must not start a second turn:
  // the outer one is still using its list of ready sockets.
  if (inTurn_) return;
  inTurn_ = true;
  Settle();
  // Under load more is ready by the time a batch is done; taking it here
  // saves turns of the caller's loop, and the bound leaves that loop's own
  // work (its timers, drawing) waiting no longer than a moment.
  const std::int64_t end = MonotonicNow() + kTurnBudget;
  outputReady_ = false;
  HandleBatches(arrivals_, end);
  // Kept output goes on in the time the arrivals left, so that a fresh
  // client is served first however many slow readers wait.
  if (outputReady_) HandleBatches(output_, end);
  inTurn_ = false;
  RemoveClosed();
  if (!ending_) UpdateTimer();
}

void ServerCore::HandleBatches(Poller& poller, std::int64_t end) {
  for (int batch = 0; batch < kMaxBatchesPerCall; ++batch) {
    const std::span<const Readiness> ready = poller.TakeReady();
    for (const Readiness& one : ready) {
      if (ending_) return;
      Dispatch(one);
      Settle();
    }
    if (ready.empty() || MonotonicNow() >= end) break;
  }
}

void ServerCore::Dispatch(const Readiness& ready) {
  switch (ready.tag) {
    case kTimerTag:
      OnTimer();
      return;
    case kOutputTag:
      outputReady_ = true;
      return;
    case kListenerTag:
      if (!acceptPaused_) OnAcceptReady();
      return;
    default:
      break;
  }
  // Reports taken before the clients were forgotten are dropped too.
  if (!clientsWatched_) return;
  Connection* connection = connections_.FindByTag(ready.tag);
  if (connection != nullptr) OnClientReady(*connection, ready);
}

void ServerCore::OnAcceptReady() {
  // Everything waiting is accepted before any request is read, so that a
  // handler moving the port cannot drop connections that were already
  // waiting when the turn began.
  justAccepted_.clear();
  AcceptWaiting();
  for (std::size_t i = 0; i < justAccepted_.size() && !ending_; ++i) {
    ServeAtOnce(*justAccepted_[i]);
  }
  justAccepted_.clear();
}

void ServerCore::AcceptWaiting() {
  for (int i = 0; i < kMaxAcceptsPerTurn && listener_.IsListening() && !ending_;
       ++i) {
    AcceptResult accepted = listener_.Accept();
    switch (accepted.status) {
      case AcceptStatus::kAccepted:
        Adopt(std::move(accepted));
        break;
      case AcceptStatus::kRefused:
        break;
      case AcceptStatus::kOutOfDescriptors:
        // The waiting connection keeps the listener readable, and nothing
        // could take it off the queue: the loop would spin.
        PauseAccepting();
        return;
      case AcceptStatus::kNoneWaiting:
      case AcceptStatus::kFailed:
        return;
    }
  }
}

void ServerCore::Adopt(AcceptResult&& accepted) {
  Connection& connection =
      connections_.Adopt(std::make_unique<Connection>(budget_));
  connection.socket = std::move(accepted.socket);
  connection.address = std::move(accepted.address);
  justAccepted_.push_back(&connection);
  table_.Add(connection.slot, connection.address);
  events_.ClientEntered(connection.address);
}

void ServerCore::ServeAtOnce(Connection& connection) {
  // Under load the request has usually arrived by the time the connection is
  // accepted, so reading it now saves waiting for another report of the
  // poller.
  if (clientsWatched_ && connection.state == Connection::State::kOpen) {
    OnReadable(connection, false);
  }
  Settle();
  // Only a connection that has to wait (for its request, for the rest of
  // its request line, for its output to drain or for the peer to close)
  // is watched; one answered and closed already never is.
  Rewatch(connection);
}

void ServerCore::OnClientReady(Connection& connection, const Readiness& ready) {
  const bool maySend = ready.writable || ready.failed || ready.peerClosed;
  if (maySend && !connection.output.IsEmpty()) Flush(connection);
  if (connection.state == Connection::State::kDraining ||
      connection.state == Connection::State::kClosed) {
    return;
  }
  if (ready.readable || ready.peerClosed || ready.failed) {
    OnReadable(connection, ready.peerClosed);
  }
}

void ServerCore::OnReadable(Connection& connection, bool peerClosed) {
  if (connection.state != Connection::State::kOpen) {
    DiscardArrivals(connection);
    return;
  }
  ReadResult read =
      ReadWaiting(connection.socket.Get(), kMaxArrival, peerClosed, scratch_);
  const bool over = read.ended || read.failed;
  if (!read.bytes.IsEmpty()) {
    ByteSeq arrival;
    switch (connection.joiner.Offer(std::move(read.bytes), &arrival)) {
      case RequestLineJoiner::Outcome::kDeliver:
        connection.lineDeadline = 0;
        RaiseData(std::move(arrival), connection);
        break;
      case RequestLineJoiner::Outcome::kKeep:
        if (!over) KeepLineUntil(connection, MonotonicNow() + kLineWait);
        break;
      case RequestLineJoiner::Outcome::kOverflow:
        // Nothing of a request cut at this size may be stored.
        CloseWithLeave(connection);
        return;
    }
  }
  if (!over) return;
  if (connection.joiner.HasKept() &&
      connection.state == Connection::State::kOpen) {
    connection.lineDeadline = 0;
    RaiseData(connection.joiner.Flush(), connection);
  }
  EndOfStream(connection, read.failed);
}

void ServerCore::DiscardArrivals(Connection& connection) {
  const ReadResult read =
      DiscardWaiting(connection.socket.Get(), kMaxArrival, scratch_);
  if (read.ended || read.failed) EndOfStream(connection, read.failed);
}

void ServerCore::EndOfStream(Connection& connection, bool reset) {
  switch (connection.state) {
    case Connection::State::kClosed:
    case Connection::State::kDraining:
      return;
    case Connection::State::kOpen:
    case Connection::State::kClosing:
      if (!reset && !connection.output.IsEmpty()) {
        BeginDraining(connection);
        return;
      }
      break;
    case Connection::State::kShut:
    case Connection::State::kBroken:
      break;
  }
  CloseWithLeave(connection);
}

void ServerCore::Flush(Connection& connection) {
  std::array<std::string_view, kMaxPiecesPerSend> pieces{};
  while (!connection.output.IsEmpty()) {
    const std::size_t count = connection.output.Front(pieces);
    const SendResult result =
        SendPieces(connection.socket.Get(), std::span(pieces.data(), count));
    if (result.status == SendStatus::kFailed) {
      CloseWithLeave(connection);
      return;
    }
    connection.output.Consume(result.sent);
    if (result.sent > 0) connection.outputMovedAt = MonotonicNow();
    if (result.sent == 0 || result.status == SendStatus::kPartial) break;
  }
  if (!connection.output.IsEmpty()) return;
  switch (connection.state) {
    case Connection::State::kDraining:
      Close(connection);
      return;
    case Connection::State::kClosing:
      SettleOne(connection);
      return;
    default:
      Rewatch(connection);
      return;
  }
}

void ServerCore::OnTimer() {
  timer_.Acknowledge();
  if (!clientsWatched_) return;
  const std::int64_t now = MonotonicNow();
  while (!ending_ && !deadlines_.IsEmpty() && deadlines_.Earliest() <= now) {
    OnDeadline(deadlines_.Pop(), now);
  }
}

void ServerCore::OnDeadline(const DeadlineQueue::Entry& entry,
                            std::int64_t now) {
  if (entry.kind == DeadlineQueue::Kind::kResumeAccepting) {
    ResumeAccepting();
    return;
  }
  Connection* connection = connections_.Find(entry.slot, entry.serial);
  if (connection == nullptr ||
      connection->state == Connection::State::kClosed) {
    return;
  }
  if (entry.kind == DeadlineQueue::Kind::kShutWait) {
    if (connection->state == Connection::State::kShut) {
      CloseWithLeave(*connection);
    }
    return;
  }
  connection->lineTimerQueued = false;
  if (connection->lineDeadline == 0) return;
  if (connection->lineDeadline > now) {
    // More bytes came since this entry was queued; wait from the last ones.
    KeepLineUntil(*connection, connection->lineDeadline);
    return;
  }
  connection->lineDeadline = 0;
  if (connection->state == Connection::State::kOpen &&
      connection->joiner.HasKept()) {
    RaiseData(connection->joiner.Flush(), *connection);
  }
}

void ServerCore::Settle() {
  // Handlers raised here may add to the list, so it is walked by index and
  // each id copied out; it keeps its capacity, so asking to settle after
  // every response allocates nothing.
  for (std::size_t i = 0; i < toSettle_.size() && !ending_; ++i) {
    const ConnectionId id = toSettle_[i];
    Connection* connection = connections_.Find(id.first, id.second);
    if (connection != nullptr) SettleOne(*connection);
  }
  toSettle_.clear();
}

void ServerCore::SettleOne(Connection& connection) {
  switch (connection.state) {
    case Connection::State::kClosed:
      return;
    case Connection::State::kBroken:
      CloseWithLeave(connection);
      return;
    case Connection::State::kClosing:
      if (connection.output.IsEmpty()) break;
      [[fallthrough]];
    case Connection::State::kOpen:
    case Connection::State::kShut:
    case Connection::State::kDraining:
      if (connection.holdingBytes) PushHeldBytes(connection.socket.Get());
      connection.holdingBytes = false;
      return;
  }
  // The held bytes go out with the FIN of the close or the shutdown.
  connection.holdingBytes = false;
  // With nothing unread a plain close ends the stream with a FIN after the
  // bytes already handed over, so the wait for the peer is not needed; unread
  // bytes would turn the close into a reset that can destroy the response.
  if (!InputWaiting(connection.socket.Get()) ||
      !ShutdownSending(connection.socket.Get())) {
    CloseWithLeave(connection);
    return;
  }
  Shut(connection);
}

void ServerCore::BeginClosing(Connection& connection) {
  connection.state = Connection::State::kClosing;
  connection.lineDeadline = 0;
  // Settled only after the running handler returns, which may still send.
  AskToSettle(connection);
}

void ServerCore::Shut(Connection& connection) {
  connection.state = Connection::State::kShut;
  // A peer that never closes is closed after a while all the same.
  deadlines_.Push({MonotonicNow() + kShutWait, DeadlineQueue::Kind::kShutWait,
                   connection.slot, connection.serial});
  Rewatch(connection);
}

void ServerCore::BeginDraining(Connection& connection) {
  // A peer that only ended its sending side may still read: what is kept
  // for it goes out before the socket is closed, but for the table and the
  // handlers the connection has ended now.
  connection.state = Connection::State::kDraining;
  Rewatch(connection);
  table_.RemoveSlot(connection.slot);
  RaiseLeave(connection.address);
}

void ServerCore::Break(Connection& connection) {
  switch (connection.state) {
    case Connection::State::kClosed:
    case Connection::State::kBroken:
      return;
    case Connection::State::kDraining:
      // Out of the table already: no handler is to hear of it.
      Close(connection);
      return;
    case Connection::State::kOpen:
    case Connection::State::kClosing:
    case Connection::State::kShut:
      connection.state = Connection::State::kBroken;
      connection.output.Clear();
      AskToSettle(connection);
      return;
  }
}

void ServerCore::CloseWithLeave(Connection& connection) {
  const bool inTable = connection.InTable();
  Close(connection);
  if (inTable) RaiseLeave(connection.address);
}

void ServerCore::Close(Connection& connection) {
  if (connection.state == Connection::State::kClosed) return;
  table_.RemoveSlot(connection.slot);
  if (connection.watchedBy != Connection::Watcher::kNone) {
    PollerOf(connection.watchedBy).ForgetClosing(connection.socket.Get());
    connection.watchedBy = Connection::Watcher::kNone;
  }
  connection.socket = Socket();
  connection.output.Clear();
  connection.state = Connection::State::kClosed;
  closed_.push_back(connection.slot);
  if (!inTurn_) UpdateTimer();
}

void ServerCore::RemoveClosed() {
  for (const int slot : closed_) connections_.Free(slot);
  closed_.clear();
}

void ServerCore::RaiseData(ByteSeq bytes, const Connection& connection) {
  if (!ending_) events_.DataArrived(std::move(bytes), connection.address);
}

void ServerCore::RaiseLeave(const Text& client) {
  if (!ending_) events_.ClientLeft(client);
}

bool ServerCore::Send(const Text& client, const BytePieces& data,
                      int waitSeconds) {
  if (client.IsEmpty()) return false;
  const ClientEntry* entry = table_.FindByAddress(client);
  if (entry == nullptr) return false;
  if (data.IsEmpty()) return true;
  Connection& connection = connections_.At(entry->slot);
  if (!connection.AcceptsOutput()) return false;
  const NativeSocket socket = connection.socket.Get();
  if (waitSeconds >= 0 && !ReadyToTake(connection, waitSeconds)) return false;
  if (!connection.output.IsEmpty()) return Keep(connection, data, 0);

  // A handler that answers usually closes next: the kernel then sends the
  // answer and the FIN in one segment, one packet less for both ends. The
  // bytes are held no longer than until the handler returns.
  const bool hold = inTurn_;
  std::array<std::string_view, kMaxPiecesPerSend> views{};
  const std::span<const ByteSeq> pieces = data.Pieces();
  const std::size_t count = std::min(pieces.size(), views.size());
  for (std::size_t i = 0; i < count; ++i) views[i] = pieces[i].View();
  const SendResult result =
      SendPieces(socket, std::span(views.data(), count), hold);
  if (hold && result.sent > 0) {
    connection.holdingBytes = true;
    AskToSettle(connection);
  }
  if (result.status == SendStatus::kFailed) {
    Break(connection);
    return false;
  }
  if (result.sent == data.Size()) return true;
  return Keep(connection, data, result.sent);
}

// Bytes kept for the connection go out first, and only between events, so
// while any are kept the socket cannot take new ones however long a handler
// waits; the kernel may well call it writable all the same, as it takes only
// a little unsent output at a time.
bool ServerCore::ReadyToTake(const Connection& connection, int waitSeconds) {
  return connection.output.IsEmpty() &&
         WaitWritable(connection.socket.Get(), waitSeconds);
}

// What the kernel did not take waits in the connection's queue, which shares
// long pieces instead of copying them.
bool ServerCore::Keep(Connection& connection, const BytePieces& data,
                      std::size_t sent) {
  if (connection.output.Size() + (data.Size() - sent) > kMaxKeptOutput) {
    Break(connection);
    return false;
  }
  MakeRoom(budget_, connection.output.CostOf(data, sent), connections_,
           connection, [this](Connection& holder) { Break(holder); });
  if (connection.output.IsEmpty()) connection.outputMovedAt = MonotonicNow();
  connection.output.Append(data, sent);
  Rewatch(connection);
  return true;
}

void ServerCore::CloseAfterSend(const Text& client) {
  if (client.IsEmpty()) return;
  const ClientEntry* entry = table_.FindByAddress(client);
  if (entry == nullptr) return;
  Connection& connection = connections_.At(entry->slot);
  if (connection.state == Connection::State::kOpen) BeginClosing(connection);
}

void ServerCore::AskToSettle(const Connection& connection) {
  toSettle_.push_back(IdOf(connection));
  if (!inTurn_) UpdateTimer();
}

void ServerCore::KeepLineUntil(Connection& connection, std::int64_t moment) {
  connection.lineDeadline = moment;
  if (connection.lineTimerQueued) return;
  connection.lineTimerQueued = true;
  deadlines_.Push({moment, DeadlineQueue::Kind::kLineWait, connection.slot,
                   connection.serial});
}

void ServerCore::Rewatch(Connection& connection) {
  if (!clientsWatched_ || connection.state == Connection::State::kClosed) {
    return;
  }
  const bool keepsOutput = !connection.output.IsEmpty();
  const Connection::Watcher watcher = keepsOutput
                                          ? Connection::Watcher::kOutput
                                          : Connection::Watcher::kArrivals;
  unsigned wanted = connection.state == Connection::State::kDraining
                        ? kWatchNothing
                        : kWatchReadable;
  if (keepsOutput) wanted |= kWatchWritable;
  const NativeSocket socket = connection.socket.Get();
  const std::uint64_t tag = ConnectionSlots::TagOf(connection);
  if (connection.watchedBy == watcher) {
    if (wanted != connection.watchedFor &&
        PollerOf(watcher).Change(socket, wanted, tag)) {
      connection.watchedFor = wanted;
    }
    return;
  }
  if (connection.watchedBy != Connection::Watcher::kNone) {
    PollerOf(connection.watchedBy).Forget(socket);
    connection.watchedBy = Connection::Watcher::kNone;
  }
  if (!PollerOf(watcher).Watch(socket, wanted, tag)) {
    // Nothing would ever be heard of it again.
    Break(connection);
    return;
  }
  connection.watchedBy = watcher;
  connection.watchedFor = wanted;
}

Poller& ServerCore::PollerOf(Connection::Watcher watcher) {
  return watcher == Connection::Watcher::kOutput ? output_ : arrivals_;
}

void ServerCore::WatchAllClients() {
  if (clientsWatched_) return;
  clientsWatched_ = true;
  connections_.ForEach([this](Connection& connection) { Rewatch(connection); });
}

void ServerCore::ForgetAllClients() {
  if (!clientsWatched_) return;
  clientsWatched_ = false;
  connections_.ForEach([this](Connection& connection) {
    if (connection.watchedBy == Connection::Watcher::kNone) return;
    PollerOf(connection.watchedBy).Forget(connection.socket.Get());
    connection.watchedBy = Connection::Watcher::kNone;
    connection.watchedFor = kWatchNothing;
  });
}

void ServerCore::StopListening() {
  if (listener_.IsListening() && !acceptPaused_) {
    arrivals_.Forget(listener_.Native());
  }
  listener_ = Listener();
  acceptPaused_ = false;
}

void ServerCore::PauseAccepting() {
  arrivals_.Forget(listener_.Native());
  acceptPaused_ = true;
  deadlines_.Push({MonotonicNow() + kAcceptPause,
                   DeadlineQueue::Kind::kResumeAccepting, -1, 0});
}

void ServerCore::ResumeAccepting() {
  if (!acceptPaused_ || !listener_.IsListening()) return;
  listener_.Recover();
  acceptPaused_ = false;
  if (!arrivals_.Watch(listener_.Native(), kWatchReadable, kListenerTag)) {
    listener_ = Listener();
  }
}

void ServerCore::UpdateTimer() {
  std::int64_t moment = DeadlineTimer::kNever;
  if (!toSettle_.empty() || !closed_.empty()) {
    moment = kAtOnce;
  } else if (clientsWatched_ && !deadlines_.IsEmpty()) {
    moment = WithSlack(deadlines_.Earliest());
  }
  timer_.ArmAt(moment);
}

}  // namespace board
