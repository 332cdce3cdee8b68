#include "text/posix/target_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <utility>

// The target is opened first and examined through the open file, so that
// what is locked is what was examined, in two system calls. Opening whatever
// has the name is nothing new: every read of the file opens it as well.
// O_NOFOLLOW keeps a link from being taken for the file it points to.

namespace board {
namespace {

constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;

// Takes the opened target when it is a regular file that no one else holds.
bool Hold(UniqueFd file, bool writable, LockedTarget& target) {
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  target.file = std::move(file);
  target.writable = writable;
  target.device = info.st_dev;
  target.inode = info.st_ino;
  return true;
}

// The rare case of a target that cannot be opened for writing: a regular
// file is held for reading where allowed, or else replaced without a lock.
bool HoldReadOnly(const std::string& native, LockedTarget& target) {
  struct stat named {};
  if (::lstat(native.c_str(), &named) != 0) return true;
  if (!S_ISREG(named.st_mode)) return false;  // a link, FIFO or device
  UniqueFd file(::open(native.c_str(), O_RDONLY | kFlags));
  return !file.IsValid() || Hold(std::move(file), false, target);
}

}  // namespace

bool LockExistingTarget(const std::string& native, LockedTarget& target) {
  target = LockedTarget();
  UniqueFd file(::open(native.c_str(), O_WRONLY | kFlags));
  if (file.IsValid()) return Hold(std::move(file), true, target);
  switch (errno) {
    case ENOENT:
      return true;
    case ELOOP:   // a symbolic link
    case EISDIR:  // a directory
      return false;
    default:
      return HoldReadOnly(native, target);
  }
}

}  // namespace board
