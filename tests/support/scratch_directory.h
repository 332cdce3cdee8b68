#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "text/path_encoding.h"
#include "text/text.h"
#include "text/text_operations.h"

namespace board::testing {

// A fresh directory of its own in the temporary directory, removed with
// everything in it at the end of the test. Paths handed to the operations are
// Texts made from its name, which is ASCII, with the platform's separator.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base / ("board-scratch-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
      }
    }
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
  // The directory with a separator at its end: a name joined to it without
  // one, as the store joins its file name, lands inside the directory.
  Text Inside() const {
    const char separator[] = {
        static_cast<char>(std::filesystem::path::preferred_separator), 0};
    return ConcatTexts({PathFromNative(path_.native()), separator});
  }
  // name: code page 936 bytes, which may hold further separators.
  Text TextOf(const char* name) const { return ConcatTexts({Inside(), name}); }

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

}  // namespace board::testing
