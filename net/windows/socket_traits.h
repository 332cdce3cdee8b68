#pragma once

// A Winsock SOCKET, a plain integer here so that no system header comes in.

#include <cstdint>

#include "text/unique_handle.h"

namespace board {

struct SocketTraits {
  using Native = std::uintptr_t;  // SOCKET
  static constexpr Native Invalid() { return ~Native{0}; }
  static bool Close(Native socket);
};
using Socket = UniqueHandle<SocketTraits>;
using NativeSocket = SocketTraits::Native;

}  // namespace board
