/*
 * Gives a new connection the most recently freed slot, or else a new one at the end, and stamps it
 * with a fresh serial. Find accepts a slot only when its current occupant carries the given
 * serial, so a tag kept after Free finds nothing, even once the slot holds a new connection.
 */
#include "net/connection_slots.h"

#include <utility>

namespace board {

Connection& ConnectionSlots::Adopt(std::unique_ptr<Connection> connection) {
  int slot = 0;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  // Zero is skipped on wraparound, so the high half of a connection's tag is never zero.
  if (++lastSerial_ == 0) lastSerial_ = 1;
  connection->slot = slot;
  connection->serial = lastSerial_;
  std::unique_ptr<Connection>& place = slots_[static_cast<std::size_t>(slot)];
  place = std::move(connection);
  return *place;
}

void ConnectionSlots::Free(int slot) {
  slots_[static_cast<std::size_t>(slot)].reset();
  freeSlots_.push_back(slot);
}

void ConnectionSlots::Clear() {
  slots_.clear();
  freeSlots_.clear();
}

Connection* ConnectionSlots::Find(int slot, std::uint32_t serial) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) {
    return nullptr;
  }
  Connection* connection = slots_[static_cast<std::size_t>(slot)].get();
  return connection != nullptr && connection->serial == serial ? connection
                                                               : nullptr;
}

}  // namespace board
