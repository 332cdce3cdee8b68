#include "net/connection_slots.h"

#include <gtest/gtest.h>

#include <memory>

namespace board {
namespace {

// A slot is given again, the most recently freed first, and the tag of the
// connection that had it names nothing from then on, so a late report of a
// poller or a late deadline cannot reach the connection that came after.
TEST(ConnectionSlots, ReusesFreedSlotsAndTellsTheirConnectionsApart) {
  OutputBudget budget(1024);
  ConnectionSlots slots;
  Connection* held[3] = {};
  for (Connection*& connection : held) {
    connection = &slots.Adopt(std::make_unique<Connection>(budget));
  }
  EXPECT_EQ(held[0]->slot, 0);
  EXPECT_EQ(held[2]->slot, 2);
  const std::uint64_t oldTag = ConnectionSlots::TagOf(*held[1]);
  EXPECT_GE(oldTag, ConnectionSlots::kFirstConnectionTag);
  EXPECT_EQ(slots.FindByTag(oldTag), held[1]);

  slots.Free(0);
  slots.Free(1);
  Connection& next = slots.Adopt(std::make_unique<Connection>(budget));
  EXPECT_EQ(next.slot, 1);
  EXPECT_EQ(slots.FindByTag(oldTag), nullptr);
  EXPECT_EQ(slots.FindByTag(ConnectionSlots::TagOf(next)), &next);
  EXPECT_EQ(&slots.At(1), &next);
  EXPECT_EQ(slots.Adopt(std::make_unique<Connection>(budget)).slot, 0);
  EXPECT_EQ(slots.Adopt(std::make_unique<Connection>(budget)).slot, 3);

  int visited = 0;
  slots.ForEach([&visited](Connection&) { ++visited; });
  EXPECT_EQ(visited, 4);
  EXPECT_EQ(slots.Find(7, next.serial), nullptr);
  EXPECT_EQ(slots.Find(-1, next.serial), nullptr);
}

}  // namespace
}  // namespace board
