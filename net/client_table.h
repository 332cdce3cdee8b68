#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/text.h"

namespace board {

// One accepted connection: its slot and its address "a.b.c.d:port".
struct ClientEntry {
  int slot = -1;
  Text address;
};

// The accepted connections still registered. The same address may stand
// twice; lookups take the one accepted first. Every operation takes constant
// time, so thousands of idle connections cost nothing per request; the price
// is that Entries() is in no particular order. Nothing is allocated per
// connection once the table has grown to the number of connections.
class ClientTable {
 public:
  // slot is the server's small, dense number for the connection; a negative
  // one is not added.
  void Add(int slot, Text address);
  // Removes the entry with this slot; returns false when none.
  bool RemoveSlot(int slot);
  const ClientEntry* FindByAddress(const Text& address) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<ClientEntry>& Entries() const { return entries_; }
  void Clear();

 private:
  static constexpr int kNone = -1;

  struct Node {
    bool used = false;
    std::size_t position = 0;  // in entries_
    std::uint64_t order = 0;   // of acceptance
    std::size_t hash = 0;      // of the address
    int next = kNone;          // the next slot in the same bucket
  };

  const Node* NodeOf(int slot) const;
  int& BucketOf(std::size_t hash);
  void Unlink(int slot, std::size_t hash);
  void Grow();

  std::vector<ClientEntry> entries_;
  // Indexed by slot, which the server keeps small and dense.
  std::vector<Node> bySlot_;
  // The first slot of each chain of addresses that hash alike, the chains
  // running through the nodes; as many as the entries at least, and a power
  // of two. A node-based hash map would allocate and free on every
  // connection.
  std::vector<int> buckets_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace board
