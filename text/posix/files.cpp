#include "text/files.h"

#include "text/path_encoding.h"
#include "text/posix/file_io.h"
#include "text/whole_file_writer.h"

namespace board {

ByteSeq ReadWholeFile(const Text& path) {
  if (path.IsEmpty()) return ByteSeq();
  return ReadRegularFile(PathToNative(path), 0).content;
}

// A writer of its own for each call: the spare is opened and locked afresh
// and let go when the write is done.
bool WriteWholeFile(const Text& path, std::initializer_list<ByteSeq> parts) {
  return WholeFileWriter(path).Write({parts.begin(), parts.size()});
}

}  // namespace board
