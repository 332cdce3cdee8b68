#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "text/windows/extended_length_path.h"
#include "text/windows/file_io.h"
#include "text/windows/unique_file_handle.h"
#include "text/windows/whole_file_writer_state.h"

// A write never changes the file in place. The parts go to a spare file
// beside it, ".<name>.spare", which then takes the file's name in one step,
// through the handle that wrote it, so that nothing else can be put under the
// spare's name in between. The file therefore holds the old or the new
// content, whatever happens to the process. The spare is flushed before it
// takes the name: NTFS may write the new name to disk before the data, where
// Linux's file systems hold a file renamed over another back until its data
// is written.
//
// The spare is marked to be deleted when its handle closes at every moment
// but the rename itself: a writer killed on the way leaves no spare behind,
// and a failed write needs nothing undone.
//
// The spare is opened sharing nothing, so no other program comes between the
// writer and it. The store is another matter: virus scanners, the search
// indexer, Explorer's preview pane and sync clients open a file just written
// for some milliseconds, and Windows does not put a file in the place of one
// that is open. "FILE_RENAME_INFORMATION" ([MS-FSCC] 2.4.42, Microsoft Learn)
// gives STATUS_ACCESS_DENIED, ERROR_ACCESS_DENIED to the caller, when "the
// target file was open and ReplaceIfExists is nonzero"; an opener that shares
// no delete access gives ERROR_SHARING_VIOLATION. So a write rides such a
// holder out: it tries again, after pauses that grow, for half a second, and
// then fails with the old content whole and the spare deleted. The window's
// thread, which writes, is held no longer than that.
//
// Windows 10 from version 1607 also offers a rename with POSIX semantics
// (FileRenameInfoEx with FILE_RENAME_FLAG_POSIX_SEMANTICS and
// FILE_RENAME_FLAG_REPLACE_IF_EXISTS; "FILE_RENAME_INFORMATION structure
// (ntifs.h)" and "FILE_RENAME_INFO structure (winbase.h)"): it replaces a
// file even while others hold it open, as long as they share delete access;
// their handles stay on the old file, now nameless. It is tried first. Where
// it is not offered (Windows 7 and 8 reject the class as an invalid
// parameter; FAT volumes and some network shares reject the flags), the plain
// rename is used from then on, and the retries alone ride the holder out.
//
// A read-only store is not replaced, as creating it anew would fail.

namespace board {
namespace {

// The class after FileDispositionInfoEx (21) in FILE_INFO_BY_HANDLE_CLASS,
// and the two rename flags, as documented; the headers for Windows 7, which
// this program is built against, do not name them.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

// How long one write waits for other openers to let go, and the longest
// pause between two tries.
constexpr ULONGLONG kPatienceMs = 500;
constexpr DWORD kLongestPauseMs = 50;

// The pauses of one write: short at first, as most holders let go within
// milliseconds, then longer, until the write's time is up.
class Patience {
 public:
  Patience() : deadline_(::GetTickCount64() + kPatienceMs) {}

  // Waits before the next try; false, without waiting, once time is up.
  bool Wait() {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline_) return false;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause_, deadline_ - now)));
    pause_ = std::min(2 * pause_, kLongestPauseMs);
    return true;
  }

 private:
  ULONGLONG deadline_;
  DWORD pause_ = 1;
};

bool IsHeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool MarkForDeletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Gives the file the full path, in place of any file there, with the flags
// of FileRenameInfoEx or, for FileRenameInfo, ReplaceIfExists (1). Both take
// the same structure, whose first member is a BOOLEAN in the one and a DWORD
// in the other.
bool RenameTo(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags,
              const NativePath& path) {
  static_assert(offsetof(FILE_RENAME_INFO, RootDirectory) >= sizeof(DWORD));
  const std::size_t pathBytes = path.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) +
                                    pathBytes + sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  std::memcpy(buffer.data(), &flags, sizeof flags);
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(pathBytes);
  path.copy(rename->FileName, path.size());
  return ::SetFileInformationByHandle(file, kind, rename,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

enum class Outcome { kDone, kHeld, kFailed };

Outcome OutcomeOfLastError() {
  return IsHeldByAnother(::GetLastError()) ? Outcome::kHeld : Outcome::kFailed;
}

// Windows refuses to rename over a read-only file, but not every system that
// runs Windows programs does (Wine does not), so it is asked outright.
bool IsReadOnly(const NativePath& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The spare, new and empty, held by this writer alone and marked to be
// deleted when it is closed; closed when it cannot be had so. A spare left
// by a writer that was killed is simply taken; one that another program
// holds is waited for as the store is.
UniqueFileHandle CreateSpare(const NativePath& spare, Patience& patience) {
  for (;;) {
    UniqueFileHandle file(::CreateFileW(spare.c_str(), GENERIC_WRITE | DELETE,
                                        0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid()) {
      if (!MarkForDeletion(file.Get(), true)) {
        file.Close();
        ::DeleteFileW(spare.c_str());
      }
      return file;
    }
    if (::GetLastError() != ERROR_SHARING_VIOLATION || !patience.Wait()) {
      return file;
    }
  }
}

// The parts written and on the disk.
bool Fill(HANDLE file, std::span<const ByteSeq> parts) {
  return WriteAllParts(file, parts) && ::FlushFileBuffers(file);
}

// One try: with POSIX semantics while they are offered, else plainly.
Outcome Rename(HANDLE file, const NativePath& target, bool& posixRename) {
  if (posixRename) {
    if (RenameTo(file, kFileRenameInfoEx, kReplaceIfExists | kPosixSemantics,
                 target)) {
      return Outcome::kDone;
    }
    if (OutcomeOfLastError() == Outcome::kHeld) return Outcome::kHeld;
    posixRename = false;  // not offered by this system or this volume
  }
  if (RenameTo(file, FileRenameInfo, TRUE, target)) return Outcome::kDone;
  return OutcomeOfLastError();
}

// The spare under the store's name, tried again while another program holds
// the store. The deletion mark is off for each try alone.
bool MoveIntoPlace(HANDLE file, const NativePath& target, bool& posixRename,
                   Patience& patience) {
  for (;;) {
    if (!MarkForDeletion(file, false)) return false;
    switch (Rename(file, target, posixRename)) {
      case Outcome::kDone:
        return true;
      case Outcome::kFailed:
        return false;
      case Outcome::kHeld:
        break;
    }
    if (!MarkForDeletion(file, true) || !patience.Wait()) return false;
  }
}

}  // namespace

WholeFileWriter::State::State(const NativePath& native) {
  const NativePath full = ExtendedLengthPath(native);
  const std::size_t separator = full.find_last_of(L'\\');
  if (separator == NativePath::npos || separator + 1 == full.size()) return;
  target = full;
  spare = full.substr(0, separator + 1) + L"." + full.substr(separator + 1) +
          L".spare";
}

bool WholeFileWriter::State::Write(std::span<const ByteSeq> parts) {
  if (target.empty() || IsReadOnly(target)) return false;
  Patience patience;
  UniqueFileHandle file = CreateSpare(spare, patience);
  if (!file.IsValid()) return false;
  if (!Fill(file.Get(), parts) ||
      !MoveIntoPlace(file.Get(), target, posixRename, patience)) {
    MarkForDeletion(file.Get(), true);  // the close deletes the spare
    return false;
  }
  return file.Close();
}

}  // namespace board
