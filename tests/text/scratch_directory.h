#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "text/text.h"
#include "text/text_operations.h"

namespace board::testing {

// A fresh directory of its own, removed with everything in it; paths handed
// to the operations are Texts made from its (ASCII) name.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern =
        std::filesystem::temp_directory_path() / "board-scratch-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const char* name) const {
    return path_ / name;
  }
  Text TextOf(const char* name) const {
    return ConcatTexts({Text(path_.c_str()), "/", name});
  }

 private:
  std::filesystem::path path_;
};

inline std::string OnDisk(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the file in place (truncated, then written), as an editor that does
// not replace files would.
inline void Plant(const std::filesystem::path& file, std::string_view content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Runs the work in a child process and tells whether it exited with 0.
inline bool InChildProcess(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(work());
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace board::testing
