/*
 * Runs one glibc iconv conversion from a reset state and reports the input used, the output
 * written and why it stopped.
 */
#include "text/linux/iconv_converter.h"

#include <cerrno>

namespace board {

IconvConverter::Step IconvConverter::Convert(std::string_view input,
                                             std::span<char> output) {
  ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input.data());  // iconv only reads it
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  const std::size_t result = ::iconv(handle_, &in, &inLeft, &out, &outLeft);
  // errno is saved at once, and it counts only when iconv returned -1.
  const int error = errno;
  return {input.size() - inLeft, output.size() - outLeft,
          result == static_cast<std::size_t>(-1) ? error : 0};
}

}  // namespace board
