#include "text/cached_file.h"

#include <fcntl.h>

#include <utility>

#include "text/linux/file_watch.h"
#include "text/path_encoding.h"
#include "text/posix/file_io.h"

namespace board {

struct CachedFile::State {
  explicit State(NativePath path) : native(std::move(path)), watch(native) {}

  ByteSeq Read();

  NativePath native;
  FileWatch watch;
  ByteSeq content;
  bool changed = true;
};

// The notices are taken before the file is read, so that a change during the
// read leaves its notice for the next Read. Only a read that worked, or found
// no file, is kept: a failure (a lock held by a writer, a read error) can pass
// without any notice. A link is read through but not kept, as the watch sees
// the link and not the file it leads to.
ByteSeq CachedFile::State::Read() {
  if (native.empty()) return ByteSeq();
  if (watch.TakeChanges()) changed = true;
  if (!changed) return content;
  bool keep = watch.FollowFile();
  FileRead read = ReadRegularFile(native, O_NOFOLLOW);
  if (read.outcome == ReadOutcome::kLink) {
    keep = false;
    read = ReadRegularFile(native, 0);
  }
  if (read.outcome == ReadOutcome::kFailed) keep = false;
  changed = !keep;
  // Shared, so that every answer and every slow reader of it holds this one
  // copy.
  read.content.Share();
  if (!keep) return std::move(read.content);
  content = std::move(read.content);
  return content;
}

CachedFile::CachedFile(const Text& path)
    : state_(std::make_unique<State>(path.IsEmpty() ? NativePath()
                                                    : PathToNative(path))) {}
CachedFile::~CachedFile() = default;
CachedFile::CachedFile(CachedFile&&) noexcept = default;
CachedFile& CachedFile::operator=(CachedFile&&) noexcept = default;

ByteSeq CachedFile::Read() { return state_ ? state_->Read() : ByteSeq(); }

void CachedFile::MarkChanged() {
  if (!state_) return;
  state_->changed = true;
  state_->watch.Suspend();
}

}  // namespace board
