#pragma once

// Internal to text/: what a Windows WholeFileWriter keeps between writes.
// Found by text/whole_file_writer.cpp through the Windows build's include
// path.

#include <span>

#include "text/byte_seq.h"
#include "text/native_path.h"
#include "text/whole_file_writer.h"

namespace board {

struct WholeFileWriter::State {
  // native: the path as PathToNative gives it, or empty.
  explicit State(const NativePath& native);

  bool Write(std::span<const ByteSeq> parts);

  NativePath target;  // both in extended-length form, or empty
  NativePath spare;
  // Until a rename with POSIX semantics turns out not to be offered here.
  bool posixRename = true;
};

}  // namespace board
