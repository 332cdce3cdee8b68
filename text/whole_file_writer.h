#pragma once

#include <memory>
#include <span>

#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// Replaces one file's whole content as WriteWholeFile does, with the same
// guarantees, and keeps between writes what makes the next one cheaper: the
// path in the operating system's form, and on Linux the spare file, open and
// locked.
class WholeFileWriter {
 public:
  // path: a Text in code page 936, as WriteWholeFile takes it.
  explicit WholeFileWriter(const Text& path);
  ~WholeFileWriter();
  WholeFileWriter(WholeFileWriter&&) noexcept;
  WholeFileWriter& operator=(WholeFileWriter&&) noexcept;

  // Replaces the file with the parts, in order; as WriteWholeFile.
  bool Write(std::span<const ByteSeq> parts);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace board
