/*
 * Reads a whole regular file by Text path; empty bytes on any failure.
 */
#include "text/files.h"

#include "text/path_encoding.h"
#include "text/posix/file_io.h"

namespace board {

ByteSeq ReadWholeFile(const Text& path) {
  if (path.IsEmpty()) return ByteSeq();
  return ReadRegularFile(PathToNative(path), 0).content;
}

}  // namespace board
