#include "net/client_table.h"

#include <utility>

namespace board {

void ClientTable::Add(int socket, Text address) {
  if (socket < 0) return;
  // A socket number is unique among open descriptors; a stale entry under
  // the same number would be a leak, so it gives way.
  RemoveSocket(socket);
  const auto index = static_cast<std::size_t>(socket);
  if (index >= bySocket_.size()) bySocket_.resize(index + 1);
  bySocket_[index] = Slot{true, entries_.size(), nextOrder_++};
  byAddress_.emplace(address, socket);
  entries_.push_back(ClientEntry{socket, std::move(address)});
}

bool ClientTable::RemoveSocket(int socket, Text* removedAddress) {
  const Slot* slot = SlotOf(socket);
  if (slot == nullptr) return false;
  const std::size_t position = slot->position;
  bySocket_[static_cast<std::size_t>(socket)] = Slot{};

  auto [first, last] = byAddress_.equal_range(entries_[position].address);
  for (auto it = first; it != last; ++it) {
    if (it->second == socket) {
      byAddress_.erase(it);
      break;
    }
  }
  if (removedAddress != nullptr) {
    *removedAddress = std::move(entries_[position].address);
  }
  // The last entry fills the gap, so removal moves one entry, not all after it.
  if (position + 1 != entries_.size()) {
    entries_[position] = std::move(entries_.back());
    bySocket_[static_cast<std::size_t>(entries_[position].socket)].position =
        position;
  }
  entries_.pop_back();
  return true;
}

const ClientEntry* ClientTable::FindBySocket(int socket) const {
  const Slot* slot = SlotOf(socket);
  return slot == nullptr ? nullptr : &entries_[slot->position];
}

const ClientEntry* ClientTable::FindByAddress(const Text& address) const {
  auto [first, last] = byAddress_.equal_range(address);
  const Slot* earliest = nullptr;
  for (auto it = first; it != last; ++it) {
    const Slot* slot = SlotOf(it->second);
    if (slot == nullptr) continue;
    if (earliest == nullptr || slot->order < earliest->order) earliest = slot;
  }
  return earliest == nullptr ? nullptr : &entries_[earliest->position];
}

void ClientTable::Clear() {
  entries_.clear();
  bySocket_.clear();
  byAddress_.clear();
}

const ClientTable::Slot* ClientTable::SlotOf(int socket) const {
  if (socket < 0 || static_cast<std::size_t>(socket) >= bySocket_.size()) {
    return nullptr;
  }
  const Slot& slot = bySocket_[static_cast<std::size_t>(socket)];
  return slot.used ? &slot : nullptr;
}

}  // namespace board
