#include "text/posix/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "text/posix/unique_fd.h"

namespace board {
namespace {

// Parts handed to one pwritev; more are written in further calls.
constexpr std::size_t kPartsPerCall = 16;

// Where a write of several parts stands: the first part not yet wholly
// written, and how much of it is.
struct PartsPosition {
  std::size_t part = 0;
  std::size_t done = 0;

  void Advance(std::span<const ByteSeq> parts, std::size_t written) {
    while (written > 0) {
      const std::size_t rest = parts[part].Size() - done;
      if (written < rest) {
        done += written;
        return;
      }
      written -= rest;
      ++part;
      done = 0;
    }
  }
};

// The unwritten rest of the parts from position, as many as one call takes;
// empty parts are left out. Tells how many vectors it filled.
std::size_t NextVectors(std::span<const ByteSeq> parts,
                        const PartsPosition& position,
                        std::array<iovec, kPartsPerCall>& vectors) {
  std::size_t count = 0;
  for (std::size_t i = position.part; i < parts.size() && count < kPartsPerCall;
       ++i) {
    const std::size_t skip = i == position.part ? position.done : 0;
    if (parts[i].Size() == skip) continue;
    // pwritev only reads through iov_base; the cast is what its type asks.
    vectors[count++] = {const_cast<unsigned char*>(parts[i].Data()) + skip,
                        parts[i].Size() - skip};
  }
  return count;
}

FileRead Failed() { return {ReadOutcome::kFailed, ByteSeq()}; }

}  // namespace

FileRead ReadRegularFile(const std::string& native, int extra_flags) {
  UniqueFd file(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK |
                                           O_NOCTTY | extra_flags));
  if (!file.IsValid()) {
    if (errno == ENOENT) return {ReadOutcome::kMissing, ByteSeq()};
    if (errno == ELOOP && (extra_flags & O_NOFOLLOW) != 0) {
      return {ReadOutcome::kLink, ByteSeq()};
    }
    return Failed();
  }
  if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0) return Failed();
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size < 0 || info.st_size > INT_MAX) {
    return Failed();
  }
  FileRead read{ReadOutcome::kRead, ByteSeq()};
  if (info.st_size == 0) return read;
  read.content.Resize(static_cast<std::size_t>(info.st_size));
  if (!ReadAll(file.Get(), read.content)) return Failed();
  return read;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool WriteAllPartsAt(int fd, std::span<const ByteSeq> parts, off_t offset) {
  PartsPosition position;
  std::array<iovec, kPartsPerCall> vectors{};
  for (;;) {
    const std::size_t count = NextVectors(parts, position, vectors);
    if (count == 0) return true;
    const ssize_t n =
        ::pwritev(fd, vectors.data(), static_cast<int>(count), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += n;
    position.Advance(parts, static_cast<std::size_t>(n));
  }
}

off_t SizeOfParts(std::span<const ByteSeq> parts) {
  off_t size = 0;
  for (const ByteSeq& part : parts) size += static_cast<off_t>(part.Size());
  return size;
}

bool ReadAll(int fd, ByteSeq& into) {
  std::size_t got = 0;
  while (got < into.Size()) {
    const ssize_t n = ::read(fd, into.MutableData() + got, into.Size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank since its length was taken
    got += static_cast<std::size_t>(n);
  }
  into.Resize(got);
  return true;
}

std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace board
