#pragma once

// Internal to text/: holding the file that a whole-file write replaces.

#include <sys/types.h>

#include <string>

#include "text/posix/unique_fd.h"

namespace board {

// The target as a writer holds it: open and locked exclusively, or closed
// when there was none or it could not be opened. device and inode tell which
// file it is; writable whether it was opened for writing.
struct LockedTarget {
  UniqueFd file;
  bool writable = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// Holds the existing target exclusively for the time of the write. False when
// it must not be replaced: another opener holds it, or it is no regular file.
// A missing or unopenable regular file is no obstacle.
bool LockExistingTarget(const std::string& native, LockedTarget& target);

}  // namespace board
