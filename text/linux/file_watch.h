#pragma once

#include <memory>
#include <string>

namespace board {

// Tells whether a file may have changed since it was last read, from the
// kernel's notices about its directory and about the file itself, so that a
// reader can keep what it read until then.
//
// Every change made through the file system on this machine is seen, by this
// process or any other: writes, truncation, attribute and permission changes,
// creation, removal and renames of the file or over its name, through any of
// its names or open descriptors, and the loss of its directory. Not seen:
// - changes above the file's own directory: a parent directory renamed, a
//   symbolic link on the path pointed elsewhere, a file system mounted over
//   the directory or over the file (the watch stays with what was there);
// - writes through a shared memory mapping, which the kernel does not report;
// - changes made beneath an overlay mount, straight in one of its layers.
// Where the kernel cannot know every change (network, FUSE and cluster file
// systems) or no watch can be had, the answer is always "may have changed".
class FileWatch {
 public:
  // native: the file's path in the operating system's form.
  explicit FileWatch(const std::string& native);
  ~FileWatch();
  FileWatch(FileWatch&&) noexcept;
  FileWatch& operator=(FileWatch&&) noexcept;

  // Takes the notices that arrived since the last call: true when one may
  // concern the file, and whenever the watch cannot tell.
  bool TakeChanges();

  // Watches the file that the name names now; to be called right before the
  // file is read. False when a later change of what is read might go unseen,
  // so that the result of the read must not be kept.
  bool FollowFile();

  // For when the file is to be read again anyway (this process changed it):
  // the watch is let go until the next FollowFile, so that a stream of writes
  // makes the kernel queue no notices.
  void Suspend();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace board
