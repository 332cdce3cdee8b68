#pragma once

#include <memory>

#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// The whole content of one file, as ReadWholeFile gives it, kept in memory
// where the platform can tell that the file did not change since it was read:
// on Linux, from the kernel's notices (what they cannot show is listed in
// text/linux/file_watch.h; where there are none, every Read goes to the file).
// Elsewhere every Read goes to the file.
class CachedFile {
 public:
  // path: a Text in code page 936, as ReadWholeFile takes it.
  explicit CachedFile(const Text& path);
  ~CachedFile();
  CachedFile(CachedFile&&) noexcept;
  CachedFile& operator=(CachedFile&&) noexcept;

  ByteSeq Read();

  // For a change that this process makes: the next Read goes to the file.
  // Until then the file is not watched, so it is best called before the
  // change.
  void MarkChanged();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace board
