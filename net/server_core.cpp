#include "net/server_core.h"

#include <algorithm>
#include <array>
#include <span>

#include "net/socket.h"

namespace board {
namespace {

constexpr std::int64_t kTimerSlack = 4'000'000;  // ns
constexpr std::int64_t kAtOnce = 1;
// One recv takes at most this much; most arrivals are far smaller.
constexpr std::size_t kScratchSize = 64 * 1024;

// Poller tags: a connection's slot in the low half, its serial in the high
// half. Serials start at 1, so tags with a zero high half name the rest.
constexpr std::uint64_t kTimerTag = 1;
constexpr std::uint64_t kListenerTag = 2;
constexpr std::uint64_t kOutputTag = 3;

std::uint64_t TagOf(int slot, std::uint32_t serial) {
  return (static_cast<std::uint64_t>(serial) << 32) |
         static_cast<std::uint32_t>(slot);
}

int SlotOfTag(std::uint64_t tag) {
  return static_cast<int>(static_cast<std::uint32_t>(tag));
}

std::uint32_t SerialOfTag(std::uint64_t tag) {
  return static_cast<std::uint32_t>(tag >> 32);
}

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
  // impossible to watch and closes it.
  arrivals_.Nest(output_, kOutputTag);
}

ServerCore::~ServerCore() {
  table_.Clear();
  slots_.clear();
  listener_ = Listener();
}

bool ServerCore::StartListening(std::uint16_t port) {
  if (listener_.IsListening() && !acceptPaused_) {
    arrivals_.Forget(listener_.Native());
  }
  listener_ = Listener();
  acceptPaused_ = false;
  if (arrivals_.IsValid()) {
    listener_ = Listener(port);
    if (listener_.IsListening() &&
        !arrivals_.Watch(listener_.Native(), kWatchReadable, kListenerTag)) {
      listener_ = Listener();
    }
  }
  if (IsListening()) {
    WatchAllClients();
  } else {
    ForgetAllClients();
  }
  if (!inTurn_) UpdateTimer();
  return IsListening();
}

bool ServerCore::HandleReadiness() {
  // A handler that runs a nested event loop must not start a second turn:
  // the outer one is still using its list of ready descriptors.
  if (inTurn_) return true;
  inTurn_ = true;
  if (!Settle()) return false;
  // Under load more is ready by the time a batch is done; taking it here
  // saves turns of the caller's loop, and the bound leaves that loop's own
  // work (its timers, drawing) waiting no longer than a moment.
  const std::int64_t end = MonotonicNow() + kTurnBudget;
  outputReady_ = false;
  if (!HandleBatches(arrivals_, end)) return false;
  // Kept output goes on in the time the arrivals left, so that a fresh
  // client is served first however many slow readers wait.
  if (outputReady_ && !HandleBatches(output_, end)) return false;
  inTurn_ = false;
  UpdateTimer();
  return true;
}

void ServerCore::HandleReadinessItself() {
  arrivals_.CallWhenReady([this] { return HandleReadiness(); });
}

bool ServerCore::HandleBatches(Poller& poller, std::int64_t end) {
  for (int batch = 0; batch < kMaxBatchesPerCall; ++batch) {
    const std::span<const Readiness> ready = poller.TakeReady();
    for (const Readiness& one : ready) {
      if (!Dispatch(one) || !Settle()) return false;
    }
    if (ready.empty() || MonotonicNow() >= end) break;
  }
  return true;
}

bool ServerCore::Dispatch(const Readiness& ready) {
  switch (ready.tag) {
    case kTimerTag:
      return OnTimer();
    case kOutputTag:
      outputReady_ = true;
      return true;
    case kListenerTag:
      return acceptPaused_ || OnAcceptReady();
    default:
      break;
  }
  // Reports taken before the clients were forgotten are dropped too.
  if (!clientsWatched_) return true;
  Connection* connection = Find(SlotOfTag(ready.tag), SerialOfTag(ready.tag));
  if (connection == nullptr) return true;
  return OnClientReady(*connection, ready);
}

bool ServerCore::OnAcceptReady() {
  // Everything waiting is accepted before any request is read, so that a
  // handler moving the port cannot drop connections that were already
  // waiting when the turn began.
  justAccepted_.clear();
  if (!AcceptWaiting()) return false;
  for (std::size_t i = 0; i < justAccepted_.size(); ++i) {
    const ConnectionId id = justAccepted_[i];
    if (!ServeAtOnce(id)) return false;
  }
  justAccepted_.clear();
  return true;
}

bool ServerCore::AcceptWaiting() {
  for (int i = 0; i < kMaxAcceptsPerTurn && listener_.IsListening(); ++i) {
    AcceptResult accepted = listener_.Accept();
    switch (accepted.status) {
      case AcceptStatus::kAccepted:
        if (!Adopt(std::move(accepted))) return false;
        break;
      case AcceptStatus::kRefused:
        break;
      case AcceptStatus::kOutOfDescriptors:
        // The waiting connection keeps the listener readable, and nothing
        // could take it off the queue: the loop would spin.
        PauseAccepting();
        return true;
      case AcceptStatus::kNoneWaiting:
      case AcceptStatus::kFailed:
        return true;
    }
  }
  return true;
}

bool ServerCore::Adopt(AcceptResult&& accepted) {
  auto connection = std::make_unique<Connection>(budget_);
  const int slot = TakeSlot();
  connection->socket = std::move(accepted.socket);
  connection->slot = slot;
  if (++lastSerial_ == 0) lastSerial_ = 1;
  connection->serial = lastSerial_;
  connection->address = accepted.address;
  justAccepted_.push_back(IdOf(*connection));
  slots_[static_cast<std::size_t>(slot)] = std::move(connection);
  table_.Add(slot, accepted.address);
  return events_.ClientEntered(accepted.address);
}

bool ServerCore::ServeAtOnce(const ConnectionId& id) {
  // Under load the request has usually arrived by the time the connection is
  // accepted, so reading it now saves waiting for another report of the
  // poller.
  Connection* connection = Find(id);
  if (connection != nullptr && clientsWatched_ && !connection->broken &&
      connection->stage == Connection::Stage::kOpen) {
    if (!OnReadable(*connection, false)) return false;
  }
  if (!Settle()) return false;
  // Only a connection that has to wait (for its request, for the rest of
  // its request line, for its output to drain or for the peer to close)
  // enters the epoll set; one answered and closed already never does.
  Connection* still = Find(id);
  if (still != nullptr) Rewatch(*still);
  return true;
}

bool ServerCore::OnClientReady(Connection& connection, const Readiness& ready) {
  const ConnectionId id = IdOf(connection);
  const bool maySend = ready.writable || ready.failed || ready.peerClosed;
  if (maySend && !connection.output.IsEmpty()) {
    if (!Flush(connection)) return false;
  }
  Connection* still = Find(id);
  if (still == nullptr || still->stage == Connection::Stage::kDraining) {
    return true;
  }
  if (ready.readable || ready.peerClosed || ready.failed) {
    return OnReadable(*still, ready.peerClosed);
  }
  return true;
}

bool ServerCore::OnReadable(Connection& connection, bool peerClosed) {
  if (connection.stage != Connection::Stage::kOpen) {
    return DiscardArrivals(connection);
  }
  const ConnectionId id = IdOf(connection);
  ReadResult read =
      ReadWaiting(connection.socket.Get(), kMaxArrival, peerClosed, scratch_);
  const bool over = read.ended || read.failed;
  if (!read.bytes.IsEmpty()) {
    ByteSeq arrival;
    switch (connection.joiner.Offer(std::move(read.bytes), &arrival)) {
      case RequestLineJoiner::Outcome::kDeliver:
        connection.lineDeadline = 0;
        if (!Deliver(id, std::move(arrival))) return false;
        break;
      case RequestLineJoiner::Outcome::kKeep:
        if (!over) KeepLineUntil(connection, MonotonicNow() + kLineWait);
        break;
      case RequestLineJoiner::Outcome::kOverflow:
        // Nothing of a request cut at this size may be stored.
        return CloseWithLeave(connection);
    }
  }
  if (!over) return true;
  Connection* still = Find(id);
  if (still != nullptr && still->joiner.HasKept() &&
      still->stage == Connection::Stage::kOpen) {
    still->lineDeadline = 0;
    if (!Deliver(id, still->joiner.Flush())) return false;
  }
  return EndOfStream(id, read.failed);
}

bool ServerCore::DiscardArrivals(Connection& connection) {
  const ReadResult read =
      DiscardWaiting(connection.socket.Get(), kMaxArrival, scratch_);
  if (read.ended || read.failed) {
    return EndOfStream(IdOf(connection), read.failed);
  }
  return true;
}

bool ServerCore::Deliver(const ConnectionId& id, ByteSeq bytes) {
  const Connection* connection = Find(id);
  if (connection == nullptr || !connection->InTable()) return true;
  const Text client = connection->address;
  return events_.DataArrived(std::move(bytes), client);
}

bool ServerCore::EndOfStream(const ConnectionId& id, bool reset) {
  Connection* connection = Find(id);
  if (connection == nullptr) return true;
  if (reset || connection->broken || connection->output.IsEmpty() ||
      connection->stage == Connection::Stage::kShut) {
    return CloseWithLeave(*connection);
  }
  // A peer that only ended its sending side may still read: what is kept
  // for it goes out before the socket is closed, but for the table and the
  // handlers the connection has ended now.
  connection->stage = Connection::Stage::kDraining;
  Rewatch(*connection);
  table_.RemoveSlot(id.first);
  const Text client = connection->address;
  return events_.ClientLeft(client);
}

bool ServerCore::Flush(Connection& connection) {
  std::array<std::string_view, kMaxPiecesPerSend> pieces{};
  while (!connection.output.IsEmpty()) {
    const std::size_t count = connection.output.Front(pieces);
    const SendResult result =
        SendPieces(connection.socket.Get(), std::span(pieces.data(), count));
    if (result.status == SendStatus::kFailed) {
      connection.broken = true;
      connection.output.Clear();
      if (connection.stage == Connection::Stage::kDraining) {
        Release(connection);
        return true;
      }
      return CloseWithLeave(connection);
    }
    connection.output.Consume(result.sent);
    if (result.sent > 0) connection.outputMovedAt = MonotonicNow();
    if (result.sent == 0 || result.status == SendStatus::kPartial) break;
  }
  if (!connection.output.IsEmpty()) return true;
  switch (connection.stage) {
    case Connection::Stage::kDraining:
      Release(connection);
      return true;
    case Connection::Stage::kClosing:
      return SettleOne(connection);
    default:
      Rewatch(connection);
      return true;
  }
}

bool ServerCore::OnTimer() {
  timer_.Acknowledge();
  if (!clientsWatched_) return true;
  const std::int64_t now = MonotonicNow();
  while (!deadlines_.IsEmpty() && deadlines_.Earliest() <= now) {
    if (!OnDeadline(deadlines_.Pop(), now)) return false;
  }
  return true;
}

bool ServerCore::OnDeadline(const DeadlineQueue::Entry& entry,
                            std::int64_t now) {
  if (entry.kind == DeadlineQueue::Kind::kResumeAccepting) {
    ResumeAccepting();
    return true;
  }
  Connection* connection = Find(entry.slot, entry.serial);
  if (connection == nullptr) return true;
  if (entry.kind == DeadlineQueue::Kind::kShutWait) {
    if (connection->stage != Connection::Stage::kShut) return true;
    return CloseWithLeave(*connection);
  }
  connection->lineTimerQueued = false;
  if (connection->lineDeadline == 0) return true;
  if (connection->lineDeadline > now) {
    // More bytes came since this entry was queued; wait from the last ones.
    KeepLineUntil(*connection, connection->lineDeadline);
    return true;
  }
  connection->lineDeadline = 0;
  if (connection->stage != Connection::Stage::kOpen ||
      !connection->joiner.HasKept()) {
    return true;
  }
  return Deliver(IdOf(*connection), connection->joiner.Flush());
}

bool ServerCore::Settle() {
  // Handlers raised here may add to the list, so it is walked by index and
  // each id copied out; it keeps its capacity, so asking to settle after
  // every response allocates nothing.
  for (std::size_t i = 0; i < toSettle_.size(); ++i) {
    const ConnectionId id = toSettle_[i];
    Connection* connection = Find(id);
    if (connection != nullptr && !SettleOne(*connection)) return false;
  }
  toSettle_.clear();
  return true;
}

bool ServerCore::SettleOne(Connection& connection) {
  if (connection.broken) {
    if (connection.stage == Connection::Stage::kDraining) {
      Release(connection);
      return true;
    }
    return CloseWithLeave(connection);
  }
  if (connection.stage != Connection::Stage::kClosing ||
      !connection.output.IsEmpty()) {
    if (connection.holdingBytes) PushHeldBytes(connection.socket.Get());
    connection.holdingBytes = false;
    return true;
  }
  // The held bytes go out with the FIN of the close or the shutdown.
  connection.holdingBytes = false;
  // With nothing unread a plain close ends the stream with a FIN after the
  // bytes already handed over, so the wait for the peer is not needed; unread
  // bytes would turn the close into a reset that can destroy the response.
  if (!InputWaiting(connection.socket.Get())) {
    return CloseWithLeave(connection);
  }
  if (!ShutdownSending(connection.socket.Get())) {
    return CloseWithLeave(connection);
  }
  connection.stage = Connection::Stage::kShut;
  // A peer that never closes is closed after a while all the same.
  deadlines_.Push({MonotonicNow() + kShutWait, DeadlineQueue::Kind::kShutWait,
                   connection.slot, connection.serial});
  Rewatch(connection);
  return true;
}

bool ServerCore::CloseWithLeave(Connection& connection) {
  const bool inTable = connection.InTable();
  const Text client = connection.address;
  Release(connection);
  return inTable ? events_.ClientLeft(client) : true;
}

void ServerCore::Release(Connection& connection) {
  const int slot = connection.slot;
  table_.RemoveSlot(slot);
  if (connection.watchedBy != Connection::Watcher::kNone) {
    PollerOf(connection.watchedBy).ForgetClosing(connection.socket.Get());
  }
  slots_[static_cast<std::size_t>(slot)].reset();
  freeSlots_.push_back(slot);
}

bool ServerCore::Send(const Text& client, const BytePieces& data,
                      int waitSeconds) {
  if (client.IsEmpty()) return false;
  const ClientEntry* entry = table_.FindByAddress(client);
  if (entry == nullptr) return false;
  if (data.IsEmpty()) return true;
  Connection& connection = *slots_[static_cast<std::size_t>(entry->slot)];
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
    MarkBroken(connection);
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
    MarkBroken(connection);
    return false;
  }
  MakeRoom(connection.output.CostOf(data, sent), connection);
  if (connection.output.IsEmpty()) connection.outputMovedAt = MonotonicNow();
  connection.output.Append(data, sent);
  Rewatch(connection);
  return true;
}

// Sheds the connections whose output has waited longest without the kernel
// taking any of it (a reader that stopped reading before one that reads
// slowly), the larger first among equals, until the new answer fits with room
// to spare. The connection being answered is never shed, and nothing is
// logged: the log is for requests.
void ServerCore::MakeRoom(std::size_t cost, const Connection& spared) {
  if (budget_.Held() + cost <= budget_.Limit()) return;
  std::vector<Connection*> holders;
  for (const auto& slot : slots_) {
    if (slot != nullptr && slot.get() != &spared && !slot->output.IsEmpty()) {
      holders.push_back(slot.get());
    }
  }
  std::sort(holders.begin(), holders.end(),
            [](const Connection* a, const Connection* b) {
              if (a->outputMovedAt != b->outputMovedAt) {
                return a->outputMovedAt < b->outputMovedAt;
              }
              return a->output.Size() > b->output.Size();
            });
  const std::size_t target = budget_.Limit() / 100 * kShedDownToPercent;
  for (Connection* holder : holders) {
    if (budget_.Held() + cost <= target) break;
    MarkBroken(*holder);
  }
}

void ServerCore::CloseAfterSend(const Text& client) {
  if (client.IsEmpty()) return;
  const ClientEntry* entry = table_.FindByAddress(client);
  if (entry == nullptr) return;
  Connection& connection = *slots_[static_cast<std::size_t>(entry->slot)];
  if (connection.stage != Connection::Stage::kOpen) return;
  connection.stage = Connection::Stage::kClosing;
  connection.lineDeadline = 0;
  // Settled only after the running handler returns, which may still send.
  AskToSettle(connection);
}

void ServerCore::MarkBroken(Connection& connection) {
  connection.broken = true;
  connection.output.Clear();
  AskToSettle(connection);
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
  if (!clientsWatched_) return;
  const bool keepsOutput = !connection.output.IsEmpty();
  const Connection::Watcher watcher = keepsOutput
                                          ? Connection::Watcher::kOutput
                                          : Connection::Watcher::kArrivals;
  unsigned wanted = connection.stage == Connection::Stage::kDraining
                        ? kWatchNothing
                        : kWatchReadable;
  if (keepsOutput) wanted |= kWatchWritable;
  const NativeSocket socket = connection.socket.Get();
  const std::uint64_t tag = TagOf(connection.slot, connection.serial);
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
    MarkBroken(connection);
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
  for (const auto& slot : slots_) {
    if (slot != nullptr) Rewatch(*slot);
  }
}

void ServerCore::ForgetAllClients() {
  if (!clientsWatched_) return;
  clientsWatched_ = false;
  for (const auto& slot : slots_) {
    if (slot == nullptr || slot->watchedBy == Connection::Watcher::kNone) {
      continue;
    }
    PollerOf(slot->watchedBy).Forget(slot->socket.Get());
    slot->watchedBy = Connection::Watcher::kNone;
    slot->watchedFor = kWatchNothing;
  }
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
  if (!toSettle_.empty()) {
    moment = kAtOnce;
  } else if (clientsWatched_ && !deadlines_.IsEmpty()) {
    moment = WithSlack(deadlines_.Earliest());
  }
  timer_.ArmAt(moment);
}

int ServerCore::TakeSlot() {
  if (!freeSlots_.empty()) {
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  slots_.emplace_back();
  return static_cast<int>(slots_.size() - 1);
}

Connection* ServerCore::Find(int slot, std::uint32_t serial) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) {
    return nullptr;
  }
  Connection* connection = slots_[static_cast<std::size_t>(slot)].get();
  return connection != nullptr && connection->serial == serial ? connection
                                                               : nullptr;
}

}  // namespace board
