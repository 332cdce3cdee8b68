#include "text/whole_file_writer.h"

#include <windows.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "text/path_encoding.h"
#include "text/windows/file_io.h"
#include "text/windows/unique_file_handle.h"

// A write never changes the file in place. The parts go to a spare file
// beside it, ".<name>.spare", which then takes the file's name in one step,
// through the handle that wrote it, so that nothing else can be put under the
// spare's name in between. The file therefore holds the old or the new
// content, whatever happens to the process. The spare is flushed before it
// takes the name: NTFS may write the new name to disk before the data, where
// Linux's file systems hold a file renamed over another back until its data
// is written.
//
// While it is being written, the spare is marked to be deleted when its handle
// closes: a writer killed before the rename leaves no spare behind, and a
// failed write needs nothing undone. The mark comes off just before the
// rename.
//
// Share modes do the rest. The spare is opened sharing nothing, and Windows
// refuses to put a file in the place of one that is open: a store that
// another program holds open, to read or to write, stays as it was, and the
// write fails. So does a read-only store, as creating it anew would.

namespace board {
namespace {

bool MarkForDeletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Gives the file the full path, in place of any file there. (A name without a
// directory would be taken as relative to the current directory, not to the
// file's own.)
bool RenameTo(HANDLE file, const NativePath& path) {
  const std::size_t pathBytes = path.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) +
                                    pathBytes + sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(pathBytes);
  path.copy(rename->FileName, path.size());
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// The full form of a path: relative parts resolved against the current
// directory now, once, as the file is replaced by its full path.
NativePath FullPath(const NativePath& path) {
  if (path.empty()) return NativePath();
  NativePath full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(
        path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return NativePath();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size asked for, terminator included
  }
}

// Windows refuses to rename over a read-only file, but not every system that
// runs Windows programs does (Wine does not), so it is asked outright.
bool IsReadOnly(const NativePath& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The spare, new and empty, held by this writer alone and marked to be
// deleted when it is closed; closed when it cannot be had so.
UniqueFileHandle CreateSpare(const NativePath& spare) {
  UniqueFileHandle file(::CreateFileW(spare.c_str(), GENERIC_WRITE | DELETE, 0,
                                      nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.IsValid() && !MarkForDeletion(file.Get(), true)) {
    file.Close();
    ::DeleteFileW(spare.c_str());
  }
  return file;
}

// The parts written and on the disk, and the mark taken off, so that the file
// can take the store's name.
bool Fill(HANDLE file, std::span<const ByteSeq> parts) {
  return WriteAllParts(file, parts) && ::FlushFileBuffers(file) &&
         MarkForDeletion(file, false);
}

}  // namespace

struct WholeFileWriter::State {
  explicit State(const NativePath& path) {
    const NativePath full = FullPath(path);
    const std::size_t separator = full.find_last_of(L'\\');
    if (separator == NativePath::npos || separator + 1 == full.size()) return;
    target = full;
    spare = full.substr(0, separator + 1) + L"." + full.substr(separator + 1) +
            L".spare";
  }

  bool Write(std::span<const ByteSeq> parts) const;

  NativePath target;  // both full paths, or empty
  NativePath spare;
};

bool WholeFileWriter::State::Write(std::span<const ByteSeq> parts) const {
  if (target.empty() || IsReadOnly(target)) return false;
  UniqueFileHandle file = CreateSpare(spare);
  if (!file.IsValid()) return false;
  if (!Fill(file.Get(), parts) || !RenameTo(file.Get(), target)) {
    MarkForDeletion(file.Get(), true);  // the close deletes the spare
    return false;
  }
  return file.Close();
}

WholeFileWriter::WholeFileWriter(const Text& path)
    : state_(std::make_unique<State>(path.IsEmpty() ? NativePath()
                                                    : PathToNative(path))) {}

WholeFileWriter::~WholeFileWriter() = default;
WholeFileWriter::WholeFileWriter(WholeFileWriter&&) noexcept = default;
WholeFileWriter& WholeFileWriter::operator=(WholeFileWriter&&) noexcept =
    default;

bool WholeFileWriter::Write(std::span<const ByteSeq> parts) {
  return state_ && state_->Write(parts);
}

}  // namespace board
