#include "tests/support/rename_over.h"

#include <windows.h>

namespace board::testing {

// The standard library's rename refuses to replace a file here.
bool RenameOver(const std::filesystem::path& from,
                const std::filesystem::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) !=
         0;
}

}  // namespace board::testing
