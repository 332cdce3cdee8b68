#pragma once

// Internal to text/: the system-call loops the whole-file operations share.

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "text/byte_seq.h"

namespace board {

// How reading a whole file ended. kLink: the name is a symbolic link and the
// read was asked not to follow one.
enum class ReadOutcome { kRead, kMissing, kLink, kFailed };

struct FileRead {
  ReadOutcome outcome = ReadOutcome::kMissing;
  ByteSeq content;  // empty unless the outcome is kRead
};

// Reads the whole regular file at the native path under a shared lock; kFailed
// when it cannot be opened, a writer holds it, it is no regular file, it is too
// large or a read fails. extra_flags go to open (O_NOFOLLOW, for one).
FileRead ReadRegularFile(const std::string& native, int extra_flags);

// Writes every part in order from offset with positional writes, so the file
// offset is neither used nor moved; false on any error or when the file takes
// no more bytes.
bool WriteAllPartsAt(int fd, std::span<const ByteSeq> parts, off_t offset);

// Writes all of bytes at offset; false on any failure.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset);

// The total size of the parts.
off_t SizeOfParts(std::span<const ByteSeq> parts);

// Fills into from the current offset; stops early at the end of the file and
// shortens into to what was read. False on a read error.
bool ReadAll(int fd, ByteSeq& into);

// Directory part of a native path, separator included ("" for a bare name).
std::string DirectoryPrefix(const std::string& path);

}  // namespace board
