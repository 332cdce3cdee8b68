/*
 * Replaces to with from through std::filesystem::rename, returning false instead of throwing.
 */
#include "tests/support/rename_over.h"

namespace board::testing {

bool RenameOver(const std::filesystem::path& from,
                const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

}  // namespace board::testing
