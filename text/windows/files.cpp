/*
 * Reads a whole file through its extended-length UTF-16 path; an empty path, like any failed read,
 * gives empty bytes.
 */
#include "text/files.h"

#include "text/path_encoding.h"
#include "text/windows/extended_length_path.h"
#include "text/windows/file_io.h"

namespace board {

ByteSeq ReadWholeFile(const Text& path) {
  if (path.IsEmpty()) return ByteSeq();
  return ReadSharingReads(ExtendedLengthPath(PathToNative(path)));
}

}  // namespace board
