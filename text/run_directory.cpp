#include "text/run_directory.h"

#include <filesystem>

#include "text/path_encoding.h"
#include "text/process_paths.h"
#include "text/text_operations.h"
#include "text/text_walk.h"

namespace board {
namespace {

// '/' on Linux, '\\' on Windows; neither is ever part of a two-byte
// character's first byte.
constexpr char kSeparator =
    static_cast<char>(std::filesystem::path::preferred_separator);

}  // namespace

Text RunDirectory() {
  // Fixed on first use; start-up asks before anything else can change it.
  static const Text directory =
      DirectoryOf(PathFromNative(ExecutablePath()), kSeparator);
  return directory;
}

Text DirectoryOf(const Text& path, char separator) {
  int lastSeparator = -1;
  for (int s = 0; s < path.Length();
       s += text_walk::IsCutLeadByte(path, s)
                ? 1
                : text_walk::CharacterWidth(path, s)) {
    if (path.ByteAt(s) == static_cast<unsigned char>(separator)) {
      lastSeparator = s;
    }
  }
  return lastSeparator < 0 ? Text() : TextLeft(path, lastSeparator);
}

bool EnterRunDirectory() {
  const Text directory = RunDirectory();
  if (directory.IsEmpty()) return false;
  return ChangeCurrentDirectory(PathToNative(directory));
}

}  // namespace board
