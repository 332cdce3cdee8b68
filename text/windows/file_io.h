#pragma once

// Internal to text/: the file calls that the whole-file operations share.

#include <windows.h>

#include <span>

#include "text/byte_seq.h"
#include "text/native_path.h"

namespace board {

// All bytes of the file at native (in the form of extended_length_path.h),
// read while other openers may read it too but not write it. Empty when it
// cannot be opened so (it is missing, another opener holds it for writing, it
// is a directory or a device), is too large for a Text's count, or a read
// fails.
ByteSeq ReadSharingReads(const NativePath& native);

// Writes every part in order from the file's current position; false on any
// failure.
bool WriteAllParts(HANDLE file, std::span<const ByteSeq> parts);

}  // namespace board
