#pragma once

#include <filesystem>

namespace board::testing {

// Renames from over to in one step, replacing to when it exists, as another
// program that replaces files does.
bool RenameOver(const std::filesystem::path& from,
                const std::filesystem::path& to);

}  // namespace board::testing
