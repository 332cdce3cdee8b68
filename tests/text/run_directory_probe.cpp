// Started by the run directory tests from a copy placed in a directory of
// their choosing. Prints, one to a line, the run directory's bytes in hex,
// whether entering it worked, and the bytes of the current directory's native
// name then (on Windows its UTF-16 units, low byte first) in hex; then stores
// "probe" beside the run directory the way the message store names its file.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "text/byte_operations.h"
#include "text/files.h"
#include "text/native_path.h"
#include "text/run_directory.h"
#include "text/text_operations.h"

namespace {

void PrintHex(std::string_view bytes) {
  for (const char byte : bytes) {
    std::printf("%02x", static_cast<unsigned char>(byte));
  }
  std::printf("\n");
}

}  // namespace

int main() {
  using namespace board;
  const Text directory = RunDirectory();
  PrintHex(directory.View());
  std::printf("%d\n", EnterRunDirectory() ? 1 : 0);
  std::error_code error;
  const NativePath current = std::filesystem::current_path(error).native();
  PrintHex(std::string_view(reinterpret_cast<const char*>(current.data()),
                            current.size() * sizeof current[0]));
  std::fflush(stdout);
  // 存储文本.txt
  const Text store =
      ConcatTexts({directory, "\xB4\xE6\xB4\xA2\xCE\xC4\xB1\xBE.txt"});
  return WriteWholeFile(store, {TextToBytes("probe")}) ? 0 : 1;
}
