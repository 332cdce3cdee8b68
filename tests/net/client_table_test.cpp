#include "net/client_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace board {
namespace {

TEST(ClientTable, FindsBySocketAndAddressAfterRemovalsInAnyOrder) {
  ClientTable table;
  for (int socket = 10; socket < 20; ++socket) {
    table.Add(socket, Text(("10.0.0.1:" + std::to_string(socket)).c_str()));
  }
  // Removing from the middle moves another entry into the gap; its indexes
  // must follow it.
  for (int socket : {12, 19, 10, 15}) {
    Text removed;
    ASSERT_TRUE(table.RemoveSocket(socket, &removed));
    EXPECT_EQ(removed, Text(("10.0.0.1:" + std::to_string(socket)).c_str()));
    EXPECT_FALSE(table.RemoveSocket(socket));
  }
  EXPECT_EQ(table.Count(), 6);
  for (int socket : {11, 13, 14, 16, 17, 18}) {
    const Text address(("10.0.0.1:" + std::to_string(socket)).c_str());
    const ClientEntry* bySocket = table.FindBySocket(socket);
    ASSERT_NE(bySocket, nullptr) << socket;
    EXPECT_EQ(bySocket->address, address);
    const ClientEntry* byAddress = table.FindByAddress(address);
    ASSERT_NE(byAddress, nullptr) << socket;
    EXPECT_EQ(byAddress->socket, socket);
  }
  EXPECT_EQ(table.FindBySocket(12), nullptr);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.1:12")), nullptr);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.1:1")), nullptr);
}

TEST(ClientTable, ATwiceHeldAddressFindsTheEarlierAccepted) {
  ClientTable table;
  table.Add(7, Text("10.0.0.5:50000"));
  table.Add(3, Text("10.0.0.5:50000"));
  table.Add(9, Text("10.0.0.5:50000"));
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000"))->socket, 7);
  table.RemoveSocket(7);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000"))->socket, 3);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FindByAddress(Text("10.0.0.5:50000")), nullptr);
  EXPECT_EQ(table.FindBySocket(3), nullptr);
}

// A table that grows past many sizes, with addresses that stand many times
// over, agrees after every step with a plain list searched from the start.
TEST(ClientTable, AgreesWithAPlainListThroughGrowthAndRemovals) {
  struct Held {
    int socket;
    Text address;
  };
  ClientTable table;
  std::vector<Held> model;  // in order of acceptance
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
      const int socket = static_cast<int>(next(600));
      const Text address = addressOf(next(40));
      table.Add(socket, address);
      std::erase_if(model, [&](const Held& h) { return h.socket == socket; });
      model.push_back({socket, address});
    } else {
      const Held gone = model[next(static_cast<std::uint32_t>(model.size()))];
      ASSERT_TRUE(table.RemoveSocket(gone.socket));
      std::erase_if(model,
                    [&](const Held& h) { return h.socket == gone.socket; });
    }
    ASSERT_EQ(table.Count(), static_cast<int>(model.size())) << step;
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
        ASSERT_EQ(found->socket, first->socket) << step << " " << n;
      }
    }
  }
  for (const Held& held : model) {
    const ClientEntry* entry = table.FindBySocket(held.socket);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->address, held.address);
  }
}

}  // namespace
}  // namespace board
