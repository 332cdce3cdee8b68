#include "text/cached_file.h"

#include <utility>

#include "text/path_encoding.h"
#include "text/windows/extended_length_path.h"
#include "text/windows/file_io.h"

// Every Read goes to the file. Windows reports changes to the watcher of a
// directory only, late, not at all for a write through a mapping, and not
// once its buffer is full; comparing the time and size of the last write
// misses a write of the same length within one tick of the file system's
// clock. Reading a message costs about as much as asking whether it changed,
// and misses nothing. What is read is kept, shared, and handed out again
// while the file holds the same bytes, so that all the answers (and slow
// readers) of one message hold one copy of it.

namespace board {

struct CachedFile::State {
  // In extended-length form, resolved once, as the writer resolves it.
  NativePath native;
  ByteSeq content;
};

CachedFile::CachedFile(const Text& path)
    : state_(std::make_unique<State>(
          State{path.IsEmpty() ? NativePath()
                               : ExtendedLengthPath(PathToNative(path)),
                {}})) {}
CachedFile::~CachedFile() = default;
CachedFile::CachedFile(CachedFile&&) noexcept = default;
CachedFile& CachedFile::operator=(CachedFile&&) noexcept = default;

ByteSeq CachedFile::Read() {
  if (!state_ || state_->native.empty()) return ByteSeq();
  ByteSeq read = ReadSharingReads(state_->native);
  if (read != state_->content) {
    read.Share();
    state_->content = std::move(read);
  }
  return state_->content;
}

// Nothing is kept, so there is nothing to forget.
void CachedFile::MarkChanged() {}

}  // namespace board
