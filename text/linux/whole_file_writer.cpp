#include <stdio.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "text/linux/whole_file_writer_state.h"
#include "text/posix/file_io.h"
#include "text/posix/target_lock.h"
#include "text/posix/temporary_file.h"

// Share modes are approximated with advisory locks: a reader takes a shared
// lock and gives up when a writer holds the file; a writer takes an exclusive
// lock on the file it replaces and gives up when anyone else holds it. Only a
// regular file, or no file, is replaced.
//
// A write never truncates the file in place. The parts go to another file in
// the same directory, which takes the target's name only when everything was
// written and closed: a spare whose name is swapped with the target's, or else
// a fresh file renamed over it. Either step is atomic, so the target always
// holds the old or the new content, whatever happens to the process. There is
// no fsync: the swap or rename is atomic against a crash or kill of the
// process, which is what the store must survive, and a sync per publish would
// cost far more than the publish itself. After a power loss the file system
// decides.

namespace board {
namespace {

// The slower way, for when no spare can be had: a fresh file renamed over
// the target.
bool ReplaceThroughFreshFile(const NativePath& native,
                             std::span<const ByteSeq> parts) {
  std::string temporary;
  UniqueFd file = CreateTemporaryBeside(native, temporary);
  if (!file.IsValid()) return false;
  if (!WriteAllPartsAt(file.Get(), parts, 0) || !file.Close() ||
      ::rename(temporary.c_str(), native.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

WholeFileWriter::State::State(NativePath native)
    : target(std::move(native)), spare(target) {}

bool WholeFileWriter::State::Write(std::span<const ByteSeq> parts) {
  if (target.empty()) return false;
  LockedTarget old;
  if (!LockExistingTarget(target, old)) return false;
  if (!swept) {
    RemoveLeftoverTemporariesOnce(target);
    swept = true;
  }
  switch (spare.Replace(parts, old)) {
    case SpareOutcome::kReplaced:
      return true;
    case SpareOutcome::kFailed:
      return false;
    case SpareOutcome::kUnavailable:
      break;
  }
  return ReplaceThroughFreshFile(target, parts);
}

}  // namespace board
