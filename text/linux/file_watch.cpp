#include "text/linux/file_watch.h"

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/posix/file_io.h"
#include "text/posix/unique_fd.h"

// One inotify instance watches the file's directory, for whatever happens to
// the file's name, and the file's inode, for changes made through another
// name (a hard link elsewhere) that the directory does not hear of. Reading
// its notices costs one non-blocking read while nothing happens.

namespace board {
namespace {

// What can change the file that the name leads to, or that file's content.
constexpr std::uint32_t kNameEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                      IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                      IN_MOVED_TO;
constexpr std::uint32_t kDirectoryEvents =
    kNameEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kDirectoryLost =
    IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                      IN_DELETE_SELF | IN_MOVE_SELF |
                                      IN_DONT_FOLLOW;

// One notice with the longest name: a read that leaves this much room
// unfilled has emptied the queue.
constexpr std::size_t kLargestNotice = sizeof(inotify_event) + NAME_MAX + 1;

// File systems whose files can change without this kernel knowing: changes
// made by other machines, or by a user-space server, send no notice.
constexpr std::array<std::uint32_t, 17> kUnreportingFileSystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE, virtiofs among them
    0x01021997,  // 9p
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
    0x20030528,  // OrangeFS
    0x786F4256,  // vboxsf
};

bool IsUnreporting(std::uint32_t type) {
  return std::find(kUnreportingFileSystems.begin(),
                   kUnreportingFileSystems.end(),
                   type) != kUnreportingFileSystems.end();
}

// A directory that does not exist yet may be watched later; any other
// failure stays.
bool MayWorkLater(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

struct FileWatch::State {
  explicit State(const std::string& native);
  bool TakeChanges();
  bool FollowFile();
  void Suspend();
  bool WatchDirectory();
  void LoseDirectory();
  bool ConcernsAny(std::span<const char> bytes);
  bool Concerns(const inotify_event& notice, std::string_view about);
  void GiveUp() { inotify.Close(); }

  std::string path;
  std::string directory;
  std::string name;
  UniqueFd inotify;
  int directory_watch = -1;
  int file_watch = -1;
  alignas(inotify_event) std::array<char, 8192> notices{};
};

FileWatch::State::State(const std::string& native) : path(native) {
  const std::string prefix = DirectoryPrefix(native);
  directory = prefix.empty() ? "." : prefix;
  name = native.substr(prefix.size());
  if (name.empty()) return;
  inotify = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (inotify.IsValid()) WatchDirectory();
}

bool FileWatch::State::WatchDirectory() {
  struct statfs info {};
  if (::statfs(directory.c_str(), &info) != 0) {
    if (!MayWorkLater(errno)) GiveUp();
    return false;
  }
  if (IsUnreporting(static_cast<std::uint32_t>(info.f_type))) {
    GiveUp();
    return false;
  }
  const int watch =
      ::inotify_add_watch(inotify.Get(), directory.c_str(), kDirectoryEvents);
  if (watch < 0) {
    if (!MayWorkLater(errno)) GiveUp();
    return false;
  }
  directory_watch = watch;
  return true;
}

// The directory was removed, moved or unmounted: what it holds is no longer
// what the path leads to. It is watched again, by its path, before the next
// read.
void FileWatch::State::LoseDirectory() {
  ::inotify_rm_watch(inotify.Get(), directory_watch);
  directory_watch = -1;
}

bool FileWatch::State::TakeChanges() {
  if (!inotify.IsValid() || directory_watch < 0) return true;
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(inotify.Get(), notices.data(), notices.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return changed || errno != EAGAIN;  // a failure cannot tell
    if (n == 0) return true;
    if (ConcernsAny({notices.data(), static_cast<std::size_t>(n)})) {
      changed = true;
    }
    if (notices.size() - static_cast<std::size_t>(n) >= kLargestNotice) {
      return changed;
    }
  }
}

// Every notice is looked at, even after one that concerns the file, so that
// the watches are kept up to date.
bool FileWatch::State::ConcernsAny(std::span<const char> bytes) {
  bool changed = false;
  std::size_t offset = 0;
  while (bytes.size() - offset >= sizeof(inotify_event)) {
    inotify_event notice{};
    ::memcpy(&notice, bytes.data() + offset, sizeof notice);
    offset += sizeof notice;
    if (notice.len > bytes.size() - offset) return true;  // cannot tell
    const char* start = bytes.data() + offset;
    offset += notice.len;
    if (Concerns(notice, {start, ::strnlen(start, notice.len)})) {
      changed = true;
    }
  }
  return changed;
}

bool FileWatch::State::Concerns(const inotify_event& notice,
                                std::string_view about) {
  if ((notice.mask & IN_Q_OVERFLOW) != 0) return true;  // notices were lost
  if (notice.wd == directory_watch) {
    // A notice without a name is about the directory itself: its permissions
    // decide whether the file can be read.
    if ((notice.mask & kDirectoryLost) == 0) {
      return about.empty() || about == name;
    }
    LoseDirectory();
    return true;
  }
  if (notice.wd == file_watch) {
    if ((notice.mask & IN_IGNORED) != 0) file_watch = -1;  // the inode is gone
    return true;
  }
  return false;  // about a file that the name no longer names
}

// The watch on the file is added before the file is opened: a change after
// the watch is seen, and a file put under the name in between is seen by the
// directory. A missing file is watched by the directory alone.
bool FileWatch::State::FollowFile() {
  if (!inotify.IsValid()) return false;
  if (directory_watch < 0 && !WatchDirectory()) return false;
  const int watch =
      ::inotify_add_watch(inotify.Get(), path.c_str(), kFileEvents);
  const int error = errno;
  if (file_watch >= 0 && file_watch != watch) {
    ::inotify_rm_watch(inotify.Get(), file_watch);  // a file no longer named
  }
  file_watch = watch;
  return watch >= 0 || error == ENOENT;
}

void FileWatch::State::Suspend() {
  if (directory_watch >= 0) LoseDirectory();
  if (file_watch >= 0) {
    ::inotify_rm_watch(inotify.Get(), file_watch);
    file_watch = -1;
  }
}

FileWatch::FileWatch(const std::string& native)
    : state_(std::make_unique<State>(native)) {}
FileWatch::~FileWatch() = default;
FileWatch::FileWatch(FileWatch&&) noexcept = default;
FileWatch& FileWatch::operator=(FileWatch&&) noexcept = default;

bool FileWatch::TakeChanges() { return !state_ || state_->TakeChanges(); }

bool FileWatch::FollowFile() { return state_ && state_->FollowFile(); }

void FileWatch::Suspend() {
  if (state_) state_->Suspend();
}

}  // namespace board
