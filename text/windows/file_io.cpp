#include "text/windows/file_io.h"

#include <algorithm>
#include <climits>

#include "text/windows/unique_file_handle.h"

namespace board {
namespace {

// The most one call reads or writes; a DWORD counts up to 4 GiB.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

// Fills into from the current position; stops early at the end of the file
// and shortens into to what was read. False on a read error.
bool ReadAll(HANDLE file, ByteSeq& into) {
  std::size_t got = 0;
  while (got < into.Size()) {
    DWORD read = 0;
    const auto asked =
        static_cast<DWORD>(std::min(into.Size() - got, kLargestCall));
    if (!::ReadFile(file, into.MutableData() + got, asked, &read, nullptr)) {
      return false;
    }
    if (read == 0) break;  // the file shrank since its length was taken
    got += read;
  }
  into.Resize(got);
  return true;
}

bool WriteAll(HANDLE file, const ByteSeq& part) {
  std::size_t done = 0;
  while (done < part.Size()) {
    DWORD written = 0;
    const auto asked =
        static_cast<DWORD>(std::min(part.Size() - done, kLargestCall));
    if (!::WriteFile(file, part.Data() + done, asked, &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

ByteSeq ReadSharingReads(const NativePath& native) {
  const UniqueFileHandle file(
      ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A device (CON, a named pipe) opens by name as well, but is no file.
  if (!file.IsValid() || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
    return ByteSeq();
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
      size.QuadPart > INT_MAX) {
    return ByteSeq();
  }
  ByteSeq content;
  content.Resize(static_cast<std::size_t>(size.QuadPart));
  if (!ReadAll(file.Get(), content)) return ByteSeq();
  return content;
}

bool WriteAllParts(HANDLE file, std::span<const ByteSeq> parts) {
  return std::all_of(parts.begin(), parts.end(), [file](const ByteSeq& part) {
    return WriteAll(file, part);
  });
}

}  // namespace board
