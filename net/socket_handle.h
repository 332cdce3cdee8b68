#pragma once

// The owned socket of each platform: a descriptor on Linux, a Winsock SOCKET
// on Windows. Both are plain integers here, so no system header comes in.

#if defined(_WIN32)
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
#else
#include "text/posix/unique_fd.h"

namespace board {

using Socket = UniqueFd;
using NativeSocket = int;

}  // namespace board
#endif

#include <cstdint>

namespace board {

// What an event loop waits on for the server: a descriptor turning readable
// on Linux, an object handle turning signalled on Windows.
using Waitable = std::intptr_t;

}  // namespace board
