#pragma once

// Internal to text/: one direction of glibc's character set converter.

#include <iconv.h>

#include <cstddef>
#include <span>
#include <string_view>

namespace board {

// Opened once and reused: opening a converter costs far more than converting
// a request's few bytes. A converter holds state between calls, so each
// thread keeps its own.
class IconvConverter {
 public:
  // Where one conversion stopped: the input bytes used, the output bytes
  // written, and why it stopped (0 at the end of the input; E2BIG when the
  // output was full; EILSEQ or EINVAL at a sequence it refused).
  struct Step {
    std::size_t used = 0;
    std::size_t written = 0;
    int stop = 0;
  };

  IconvConverter(const char* to, const char* from)
      : handle_(::iconv_open(to, from)) {}
  ~IconvConverter() {
    if (IsOpen()) ::iconv_close(handle_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // False when glibc has no such conversion (its gconv modules are missing).
  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from a fresh state as much of input as fits into output.
  Step Convert(std::string_view input, std::span<char> output);

 private:
  iconv_t handle_;
};

}  // namespace board
