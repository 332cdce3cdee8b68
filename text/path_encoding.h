#pragma once

#include "text/native_path.h"
#include "text/text.h"

namespace board {

// A path Text (code page 936) as the operating system's file name, and back.
// Every name the operating system can hold comes back unchanged from
// PathToNative(PathFromNative(name)), and the Text of a name is the Text of
// its parts joined: a file name joined to the Text of a directory names the
// file in that directory, whatever characters the directory's name holds.
NativePath PathToNative(const Text& path);
Text PathFromNative(const NativePath& native);

}  // namespace board
