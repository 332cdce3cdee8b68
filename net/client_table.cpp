/*
 * Keeps the entries in one dense vector, with a node per slot that records where its entry sits,
 * and hash chains threaded through those nodes by slot number. Add links a new node at the head of
 * its bucket's chain and appends the entry. RemoveSlot unlinks the node and moves the last entry
 * into the gap. FindByAddress walks one chain, comparing stored hashes before addresses. Grow
 * rebuilds every chain from entries_ once the entries reach the bucket count.
 */
#include "net/client_table.h"

#include <functional>
#include <string_view>
#include <utility>

namespace board {

void ClientTable::Add(int slot, Text address) {
  if (slot < 0) return;
  // A slot holds one connection at a time; a stale entry under the same
  // number would be a leak, so it gives way.
  RemoveSlot(slot);
  const auto index = static_cast<std::size_t>(slot);
  if (index >= bySlot_.size()) bySlot_.resize(index + 1);
  // Checked before the new entry is counted: the first Add grows from no buckets to 16, the
  // seventeenth from 16 to 32, so there are always at least as many buckets as entries.
  if (entries_.size() >= buckets_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(address.View());
  int& head = BucketOf(hash);
  bySlot_[index] = Node{true, entries_.size(), nextOrder_++, hash, head};
  head = slot;
  entries_.push_back(ClientEntry{slot, std::move(address)});
}

bool ClientTable::RemoveSlot(int slot) {
  const Node* node = NodeOf(slot);
  if (node == nullptr) return false;
  const std::size_t position = node->position;
  Unlink(slot, node->hash);
  bySlot_[static_cast<std::size_t>(slot)] = Node{};
  // The last entry fills the gap, so removal moves one entry, not all after it.
  if (position + 1 != entries_.size()) {
    entries_[position] = std::move(entries_.back());
    bySlot_[static_cast<std::size_t>(entries_[position].slot)].position =
        position;
  }
  entries_.pop_back();
  return true;
}

const ClientEntry* ClientTable::FindByAddress(const Text& address) const {
  if (buckets_.empty()) return nullptr;
  const std::size_t hash = std::hash<std::string_view>{}(address.View());
  const Node* earliest = nullptr;
  // Newer nodes sit at the head of a chain, so the whole chain is walked and the lowest order kept
  // instead of stopping at the first match.
  for (int slot = buckets_[hash & (buckets_.size() - 1)]; slot != kNone;) {
    const Node& node = bySlot_[static_cast<std::size_t>(slot)];
    if (node.hash == hash && entries_[node.position].address == address &&
        (earliest == nullptr || node.order < earliest->order)) {
      earliest = &node;
    }
    slot = node.next;
  }
  return earliest == nullptr ? nullptr : &entries_[earliest->position];
}

void ClientTable::Clear() {
  entries_.clear();
  bySlot_.clear();
  buckets_.clear();
}

const ClientTable::Node* ClientTable::NodeOf(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= bySlot_.size()) {
    return nullptr;
  }
  const Node& node = bySlot_[static_cast<std::size_t>(slot)];
  return node.used ? &node : nullptr;
}

int& ClientTable::BucketOf(std::size_t hash) {
  return buckets_[hash & (buckets_.size() - 1)];
}

void ClientTable::Unlink(int slot, std::size_t hash) {
  int* link = &BucketOf(hash);
  // Following link addresses makes unlinking a chain's head and unlinking a later node the same
  // assignment.
  while (*link != kNone && *link != slot) {
    link = &bySlot_[static_cast<std::size_t>(*link)].next;
  }
  if (*link == slot) *link = bySlot_[static_cast<std::size_t>(slot)].next;
}

void ClientTable::Grow() {
  buckets_.assign(buckets_.empty() ? 16 : buckets_.size() * 2, kNone);
  for (const ClientEntry& entry : entries_) {
    Node& node = bySlot_[static_cast<std::size_t>(entry.slot)];
    int& head = BucketOf(node.hash);
    node.next = head;
    head = entry.slot;
  }
}

}  // namespace board
