#pragma once

#include <string>

#include "text/byte_seq.h"
#include "text/file_watch.h"
#include "text/text.h"

namespace board {

// The whole content of one file, as ReadWholeFile gives it, kept in memory
// and read again only when a FileWatch says the file may have changed. What
// the watch cannot see is listed in file_watch.h; where it cannot watch at
// all, every Read goes to the file.
class CachedFile {
 public:
  // path: a Text in code page 936, as ReadWholeFile takes it.
  explicit CachedFile(const Text& path);

  ByteSeq Read();

  // For a change that this process makes: the next Read goes to the file.
  // Until then the file is not watched, so it is best called before the
  // change.
  void MarkChanged();

 private:
  std::string native_;
  FileWatch watch_;
  ByteSeq content_;
  bool changed_ = true;
};

}  // namespace board
