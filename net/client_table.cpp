#include "net/client_table.h"

#include <functional>
#include <string_view>
#include <utility>

namespace board {

void ClientTable::Add(int socket, Text address) {
  if (socket < 0) return;
  // A socket number is unique among open descriptors; a stale entry under
  // the same number would be a leak, so it gives way.
  RemoveSocket(socket);
  const auto index = static_cast<std::size_t>(socket);
  if (index >= bySocket_.size()) bySocket_.resize(index + 1);
  if (entries_.size() >= buckets_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(address.View());
  int& head = BucketOf(hash);
  bySocket_[index] = Slot{true, entries_.size(), nextOrder_++, hash, head};
  head = socket;
  entries_.push_back(ClientEntry{socket, std::move(address)});
}

bool ClientTable::RemoveSocket(int socket, Text* removedAddress) {
  const Slot* slot = SlotOf(socket);
  if (slot == nullptr) return false;
  const std::size_t position = slot->position;
  Unlink(socket, slot->hash);
  bySocket_[static_cast<std::size_t>(socket)] = Slot{};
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
  if (buckets_.empty()) return nullptr;
  const std::size_t hash = std::hash<std::string_view>{}(address.View());
  const Slot* earliest = nullptr;
  for (int socket = buckets_[hash & (buckets_.size() - 1)]; socket != kNone;) {
    const Slot& slot = bySocket_[static_cast<std::size_t>(socket)];
    if (slot.hash == hash && entries_[slot.position].address == address &&
        (earliest == nullptr || slot.order < earliest->order)) {
      earliest = &slot;
    }
    socket = slot.next;
  }
  return earliest == nullptr ? nullptr : &entries_[earliest->position];
}

void ClientTable::Clear() {
  entries_.clear();
  bySocket_.clear();
  buckets_.clear();
}

const ClientTable::Slot* ClientTable::SlotOf(int socket) const {
  if (socket < 0 || static_cast<std::size_t>(socket) >= bySocket_.size()) {
    return nullptr;
  }
  const Slot& slot = bySocket_[static_cast<std::size_t>(socket)];
  return slot.used ? &slot : nullptr;
}

int& ClientTable::BucketOf(std::size_t hash) {
  return buckets_[hash & (buckets_.size() - 1)];
}

void ClientTable::Unlink(int socket, std::size_t hash) {
  int* link = &BucketOf(hash);
  while (*link != kNone && *link != socket) {
    link = &bySocket_[static_cast<std::size_t>(*link)].next;
  }
  if (*link == socket) *link = bySocket_[static_cast<std::size_t>(socket)].next;
}

void ClientTable::Grow() {
  buckets_.assign(buckets_.empty() ? 16 : buckets_.size() * 2, kNone);
  for (const ClientEntry& entry : entries_) {
    Slot& slot = bySocket_[static_cast<std::size_t>(entry.socket)];
    int& head = BucketOf(slot.hash);
    slot.next = head;
    head = entry.socket;
  }
}

}  // namespace board
