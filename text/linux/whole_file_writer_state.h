#pragma once

// Internal to text/: what a Linux WholeFileWriter keeps between writes.
// Found by text/whole_file_writer.cpp through the Linux build's include path.

#include <span>

#include "text/byte_seq.h"
#include "text/linux/spare_file.h"
#include "text/native_path.h"
#include "text/whole_file_writer.h"

namespace board {

struct WholeFileWriter::State {
  // native: the path as PathToNative gives it, or empty.
  explicit State(NativePath native);

  bool Write(std::span<const ByteSeq> parts);

  NativePath target;
  SpareFile spare;
  bool swept = false;  // leftovers of killed writers removed
};

}  // namespace board
