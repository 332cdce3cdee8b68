#include "text/linux/spare_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>
#include <utility>

#include "text/posix/file_io.h"

// Replacing a file by renaming a fresh one over it frees the old inode on
// every write, which on some file systems (ext4 with discard) costs
// milliseconds. Exchanging the names of the target and a spare file instead
// is just as atomic, and the two inodes take turns: a write costs tens of
// microseconds. The spare is emptied after each swap so that no old message
// lingers in it.
//
// The spare is written only while it is ours alone: a regular file with no
// other name, locked by us, that the spare name names. Whoever replaces,
// links or removes it between two writes makes the next write let go of it
// and open the spare name afresh, as the first write did.

namespace board {
namespace {

std::string SpareNameOf(const std::string& target) {
  const std::string directory = DirectoryPrefix(target);
  return directory + "." + target.substr(directory.size()) + ".spare";
}

// True when name now names the file device/inode and that file has no other
// name. Tells its size.
bool NamesSoleFile(const std::string& name, dev_t device, ino_t inode,
                   off_t& size) {
  struct stat named {};
  if (::lstat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      named.st_nlink != 1 || named.st_dev != device || named.st_ino != inode) {
    return false;
  }
  size = named.st_size;
  return true;
}

// The parts from the start of the file, and nothing after them.
bool Fill(int fd, std::span<const ByteSeq> parts, off_t size_before) {
  if (!WriteAllPartsAt(fd, parts, 0)) return false;
  const off_t size = SizeOfParts(parts);
  return size_before <= size || ::ftruncate(fd, size) == 0;
}

// A file truncated to nothing is written out at its next last close by
// ext4, XFS and btrfs, to save programs that rewrite files in place; the
// spare, written and closed at the next write, would pay a flush of tens of
// microseconds for every message. A close while it is still empty settles
// that at no cost; the spare's own descriptor stays open, so another one is
// opened and closed.
void ReleaseOnce(const std::string& name) {
  UniqueFd other(::open(
      name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  other.Close();
}

bool SwapNames(const std::string& spare, const std::string& target) {
  if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(),
                  RENAME_EXCHANGE) == 0) {
    return true;
  }
  // No target to swap with, or a file system that cannot swap: a plain rename
  // is as atomic, only slower, and leaves no spare behind.
  if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return false;
  return ::rename(spare.c_str(), target.c_str()) == 0;
}

}  // namespace

SpareFile::SpareFile(const std::string& target)
    : target_(target), name_(SpareNameOf(target)) {}

SpareOutcome SpareFile::Replace(std::span<const ByteSeq> parts,
                                LockedTarget& old) {
  off_t size = 0;
  if (!Hold(size)) return SpareOutcome::kUnavailable;
  // Closed before the swap so that a failed close still changes nothing;
  // other writers keep off meanwhile, as they wait for the lock on old.
  if (!Fill(file_.Get(), parts, size) || !file_.Close() ||
      !SwapNames(name_, target_)) {
    file_.Close();
    ::unlink(name_.c_str());
    return SpareOutcome::kFailed;
  }
  TakeOver(old);
  return SpareOutcome::kReplaced;
}

// The spare, ready to be written, with its size now.
bool SpareFile::Hold(off_t& size) {
  if (file_.IsValid() && NamesHeldFile(size)) return true;
  if (OpenAndLock() && NamesHeldFile(size)) return true;
  file_.Close();  // not ours alone: another name or another file
  return false;
}

bool SpareFile::OpenAndLock() {
  file_ = UniqueFd(::open(
      name_.c_str(),
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
      0666));
  struct stat open {};
  if (!file_.IsValid() || ::flock(file_.Get(), LOCK_EX | LOCK_NB) != 0 ||
      ::fstat(file_.Get(), &open) != 0) {
    return false;
  }
  device_ = open.st_dev;
  inode_ = open.st_ino;
  return true;
}

bool SpareFile::NamesHeldFile(off_t& size) const {
  return NamesSoleFile(name_, device_, inode_, size);
}

// The old file, now under the spare name, becomes the spare for the next
// write, still locked; the old message is wiped from it at once. A file that
// is no longer ours alone is left as it is.
void SpareFile::TakeOver(LockedTarget& old) {
  off_t size = 0;
  if (!old.file.IsValid() ||
      !NamesSoleFile(name_, old.device, old.inode, size)) {
    return;
  }
  if (size > 0) Wipe(old.file.Get(), size);  // best effort
  if (!old.writable) return;
  file_ = std::move(old.file);
  device_ = old.device;
  inode_ = old.inode;
}

// A message of up to kOverwriteLimit bytes is overwritten with zero bytes in
// place: the file keeps its blocks for the next message, where freeing them
// and taking new ones for every message cost the file system more than the
// whole write. A longer one is cut off, which is cheaper than writing it
// over.
void SpareFile::Wipe(int fd, off_t size) {
  static constexpr std::array<unsigned char, kOverwriteLimit> kZeros{};
  if (size <= kOverwriteLimit) {
    const std::string_view zeros(reinterpret_cast<const char*>(kZeros.data()),
                                 static_cast<std::size_t>(size));
    if (WriteAllAt(fd, zeros, 0)) return;
  }
  if (::ftruncate(fd, 0) == 0) ReleaseOnce(name_);
}

}  // namespace board
