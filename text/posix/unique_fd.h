#pragma once

// Ownership of one POSIX file descriptor: a file, a socket or a kernel object
// such as an inotify instance.

#include <unistd.h>

#include "text/unique_handle.h"

namespace board {

struct DescriptorTraits {
  using Native = int;
  static constexpr int Invalid() { return -1; }
  // No retry on EINTR: Linux releases the descriptor even then, so a retry
  // could close a descriptor that another part of the program just opened.
  static bool Close(int fd) { return ::close(fd) == 0; }
};

using UniqueFd = UniqueHandle<DescriptorTraits>;

}  // namespace board
