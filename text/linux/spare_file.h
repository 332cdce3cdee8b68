#pragma once

// Internal to text/: replacing a file by swapping it with a spare beside it.

#include <sys/types.h>

#include <span>
#include <string>

#include "text/byte_seq.h"
#include "text/posix/target_lock.h"
#include "text/posix/unique_fd.h"

namespace board {

enum class SpareOutcome {
  kReplaced,     // the target now holds exactly the parts
  kFailed,       // nothing changed; trying another way would fail the same
  kUnavailable,  // no spare could be had; the target is untouched
};

// The spare of one target, ".<name>.spare" beside it. Between writes it stays
// open and locked exclusively, so that a write needs neither to open nor to
// lock it; before each write one lstat makes sure that the name still names
// that file and nothing else does.
class SpareFile {
 public:
  // The longest old message that is overwritten rather than cut off.
  static constexpr off_t kOverwriteLimit = 64 * 1024;

  explicit SpareFile(const std::string& target);

  // Writes the parts into the spare and swaps the two names in one step, so
  // that the spare keeps the old file's storage for the next write. old is the
  // target as the writer holds it; once it is the spare it is emptied, and
  // kept for the next write.
  SpareOutcome Replace(std::span<const ByteSeq> parts, LockedTarget& old);

 private:
  bool Hold(off_t& size);
  bool OpenAndLock();
  bool NamesHeldFile(off_t& size) const;
  void TakeOver(LockedTarget& old);
  void Wipe(int fd, off_t size);

  std::string target_;
  std::string name_;
  UniqueFd file_;  // the held spare, or closed
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace board
