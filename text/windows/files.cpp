#include "text/files.h"

#include "text/path_encoding.h"
#include "text/whole_file_writer.h"
#include "text/windows/file_io.h"

namespace board {

ByteSeq ReadWholeFile(const Text& path) {
  if (path.IsEmpty()) return ByteSeq();
  return ReadSharingReads(PathToNative(path));
}

bool WriteWholeFile(const Text& path, std::initializer_list<ByteSeq> parts) {
  return WholeFileWriter(path).Write({parts.begin(), parts.size()});
}

}  // namespace board
