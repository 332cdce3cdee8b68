#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/connection.h"

namespace board {

// The server's connections, each in a small numbered slot. A freed slot is
// given again, most recently freed first, so the numbers stay small and dense
// whatever the system calls its sockets. A serial tells a connection from an
// earlier or later one in the same slot; the two together make the tag by
// which pollers and deadlines name it.
class ConnectionSlots {
 public:
  // Serials start at 1, so tags with a zero high half are free to name
  // whatever else is watched beside the connections.
  static constexpr std::uint64_t kFirstConnectionTag = std::uint64_t{1} << 32;

  // Puts connection in a free slot and gives it its slot and serial.
  Connection& Adopt(std::unique_ptr<Connection> connection);
  // Destroys the connection in slot and frees the slot.
  void Free(int slot);
  void Clear();

  // The connection in slot; the slot must hold one.
  Connection& At(int slot) const {
    return *slots_[static_cast<std::size_t>(slot)];
  }
  // The connection with this slot and serial, or null once it has gone.
  Connection* Find(int slot, std::uint32_t serial) const;
  Connection* FindByTag(std::uint64_t tag) const {
    return Find(static_cast<int>(static_cast<std::uint32_t>(tag)),
                static_cast<std::uint32_t>(tag >> 32));
  }
  static std::uint64_t TagOf(const Connection& connection) {
    return (static_cast<std::uint64_t>(connection.serial) << 32) |
           static_cast<std::uint32_t>(connection.slot);
  }

  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& slot : slots_) {
      if (slot != nullptr) visit(*slot);
    }
  }

 private:
  std::vector<std::unique_ptr<Connection>> slots_;
  std::vector<int> freeSlots_;
  std::uint32_t lastSerial_ = 0;
};

}  // namespace board
