#pragma once

#include <filesystem>

namespace board {

// A file name in the form the operating system's file calls take it: bytes on
// Linux, UTF-16 units on Windows, whose wide calls are the only ones that
// reach every name. The standard library already knows which is which.
using NativePath = std::filesystem::path::string_type;

}  // namespace board
