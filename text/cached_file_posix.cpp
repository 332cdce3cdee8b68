#include <fcntl.h>

#include <utility>

#include "text/cached_file.h"
#include "text/file_io_posix.h"
#include "text/path_encoding.h"

namespace board {

CachedFile::CachedFile(const Text& path)
    : native_(path.IsEmpty() ? std::string() : PathToNative(path)),
      watch_(native_) {}

// The notices are taken before the file is read, so that a change during the
// read leaves its notice for the next Read. Only a read that worked, or found
// no file, is kept: a failure (a lock held by a writer, a read error) can pass
// without any notice. A link is read through but not kept, as the watch sees
// the link and not the file it leads to.
ByteSeq CachedFile::Read() {
  if (native_.empty()) return ByteSeq();
  if (watch_.TakeChanges()) changed_ = true;
  if (!changed_) return content_;
  bool keep = watch_.FollowFile();
  FileRead read = ReadRegularFile(native_, O_NOFOLLOW);
  if (read.outcome == ReadOutcome::kLink) {
    keep = false;
    read = ReadRegularFile(native_, 0);
  }
  if (read.outcome == ReadOutcome::kFailed) keep = false;
  changed_ = !keep;
  // Shared, so that every answer and every slow reader of it holds this one
  // copy.
  read.content.Share();
  if (!keep) return std::move(read.content);
  content_ = std::move(read.content);
  return content_;
}

void CachedFile::MarkChanged() {
  changed_ = true;
  watch_.Suspend();
}

}  // namespace board
