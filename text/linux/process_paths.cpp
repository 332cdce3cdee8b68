/*
 * Reads the running program's path from the /proc/self/exe link, and changes the working
 * directory.
 */
#include "text/process_paths.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace board {

NativePath ExecutablePath() {
  std::error_code error;
  const std::filesystem::path executable =
      std::filesystem::read_symlink("/proc/self/exe", error);
  // An unreadable link gives the empty path.
  if (error) return NativePath();
  return executable.native();
}

bool ChangeCurrentDirectory(const NativePath& directory) {
  return ::chdir(directory.c_str()) == 0;
}

}  // namespace board
