/*
 * Checks ClientTable, which holds accepted connections by slot and by address. Lookups by slot,
 * through Entries(), and by address must stay right after removals in any order. An address held
 * by several slots must resolve to the earliest accepted holder still present. A long seeded run
 * is checked after every step against a plain vector kept in acceptance order.
 */
#include "net/client_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace board {
namespace {

// The entry that Entries() lists for slot, or null.
const ClientEntry* EntryOf(const ClientTable& table, int slot) {
  // Entries() has no order this helper relies on, so it scans the whole list for the slot.
  const std::vector<ClientEntry>& entries = table.Entries();
  const auto found =
      std::find_if(entries.begin(), entries.end(),
                   [slot](const ClientEntry& e) { return e.slot == slot; });
  return found == entries.end() ? nullptr : &*found;
}

TEST(ClientTable, FindsBySlotAndAddressAfterRemovalsInAnyOrder) {
  ClientTable table;
  for (int slot = 10; slot < 20; ++slot) {
    table.Add(slot, Text(("10.0.0.1:" + std::to_string(slot)).c_str()));
  }
  // Removing from the middle moves another entry into the gap; its indexes
  // must follow it.
  for (int slot : {12, 19, 10, 15}) {
    ASSERT_TRUE(table.RemoveSlot(slot));
    EXPECT_FALSE(table.RemoveSlot(slot));
  }
  EXPECT_EQ(table.Count(), 6);
  for (int slot : {11, 13, 14, 16, 17, 18}) {
    const Text address(("10.0.0.1:" + std::to_string(slot)).c_str());
    const ClientEntry* bySlot = EntryOf(table, slot);
    ASSERT_NE(bySlot, nullptr) << slot;
    EXPECT_EQ(bySlot->address, address);
    const ClientEntry* byAddress = table.FindByAddress(address);
    ASSERT_NE(byAddress, nullptr) << slot;
    EXPECT_EQ(byAddress->slot, slot);
  }
  // Removed slots must vanish from both lookups. An address that is only a prefix of a held one,
  // such as ":1" against ":11", must not match.
  EXPECT_EQ(EntryOf(table, 12), nullptr);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.1:12")), nullptr);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.1:1")), nullptr);
}

TEST(ClientTable, ATwiceHeldAddressFindsTheEarlierAccepted) {
  ClientTable table;
  table.Add(7, Text("10.0.0.5:50000"));
  table.Add(3, Text("10.0.0.5:50000"));
  table.Add(9, Text("10.0.0.5:50000"));
  // Slot 7 was added first even though slot 3 is lower, so the address lookup follows acceptance
  // order, not slot number.
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000"))->slot, 7);
  table.RemoveSlot(7);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000"))->slot, 3);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000")), nullptr);
  EXPECT_EQ(EntryOf(table, 3), nullptr);
}

// A table that grows past many sizes, with addresses that stand many times
// over, agrees after every step with a plain list searched from the start.
TEST(ClientTable, AgreesWithAPlainListThroughGrowthAndRemovals) {
  struct Held {
    int slot;
    Text address;
  };
  ClientTable table;
  std::vector<Held> model;  // in order of acceptance
  // A fixed seed makes every run take the same steps. Dropping the low 8 bits before the modulo
  // draws on the state's higher bits.
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  const auto addressOf = [](std::uint32_t n) {
    return Text(("10.0.0." + std::to_string(n) + ":80").c_str());
  };
  for (int step = 0; step < 3000; ++step) {
    // Mostly adding at first, mostly removing later.
    const bool add =
        model.empty() ||
        next(3000) > static_cast<std::uint32_t>(step < 1500 ? 900 : 2100);
    if (add) {
      // There are 600 slots but only 40 addresses, so addresses are shared many times over and
      // slots are re-added while still held.
      const int slot = static_cast<int>(next(600));
      const Text address = addressOf(next(40));
      table.Add(slot, address);
      // Re-adding a held slot is modelled as replacing it, so it moves to the newest place in
      // acceptance order.
      std::erase_if(model, [&](const Held& h) { return h.slot == slot; });
      model.push_back({slot, address});
    } else {
      const Held gone = model[next(static_cast<std::uint32_t>(model.size()))];
      ASSERT_TRUE(table.RemoveSlot(gone.slot));
      std::erase_if(model, [&](const Held& h) { return h.slot == gone.slot; });
    }
    ASSERT_EQ(table.Count(), static_cast<int>(model.size())) << step;
    // Every one of the 40 addresses is checked, held or not, against the first match in the model.
    for (std::uint32_t n = 0; n < 40; ++n) {
      const Text address = addressOf(n);
      const auto first =
          std::find_if(model.begin(), model.end(),
                       [&](const Held& h) { return h.address == address; });
      const ClientEntry* found = table.FindByAddress(address);
      if (first == model.end()) {
        ASSERT_EQ(found, nullptr) << step << " " << n;
      } else {
        ASSERT_NE(found, nullptr) << step << " " << n;
        ASSERT_EQ(found->slot, first->slot) << step << " " << n;
      }
    }
  }
  for (const Held& held : model) {
    const ClientEntry* entry = EntryOf(table, held.slot);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->address, held.address);
  }
}

}  // namespace
}  // namespace board
