#pragma once

// The owned socket of each platform (Socket) and its plain value
// (NativeSocket): the header that net/CMakeLists.txt names for the platform,
// net/linux/socket_traits.h or net/windows/socket_traits.h.
#include BOARD_SOCKET_TRAITS

#include <cstdint>

namespace board {

// What an event loop waits on for the server: a descriptor turning readable
// on Linux, an object handle turning signalled on Windows.
using Waitable = std::intptr_t;

}  // namespace board
