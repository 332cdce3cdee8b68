#pragma once

// Internal to text/: what the run directory asks of the operating system,
// one realisation per platform.

#include "text/native_path.h"

namespace board {

// The full file name of the running program; empty when it cannot be had.
NativePath ExecutablePath();

// Makes directory the process's current directory.
bool ChangeCurrentDirectory(const NativePath& directory);

}  // namespace board
