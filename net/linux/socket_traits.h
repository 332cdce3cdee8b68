#pragma once

// A socket on Linux is a file descriptor, owned like any other.

#include "text/posix/unique_fd.h"

namespace board {

using Socket = UniqueFd;
using NativeSocket = int;

}  // namespace board
