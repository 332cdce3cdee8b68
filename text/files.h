#pragma once

// Whole-file reading and writing. A path is a Text in code page 936; it is
// converted to the operating system's file name and otherwise used as given
// (on Windows made full, as the system would make it, and given the prefix
// that lifts the path length limit: see windows/extended_length_path.h).

#include <initializer_list>

#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// All bytes of the file, or the empty ByteSeq when it is missing, unreadable
// or empty.
ByteSeq ReadWholeFile(const Text& path);

// Replaces the file with the parts, in order. The old file stays exactly as it
// was unless every part was written; true means the file now holds exactly the
// parts.
bool WriteWholeFile(const Text& path, std::initializer_list<ByteSeq> parts);

}  // namespace board
