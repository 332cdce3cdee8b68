#pragma once

// Internal to text/: paths in the form that reaches every file Windows can
// hold, however long its path.

#include "text/native_path.h"

namespace board {

// path made full (resolved against the current directory now), normalised as
// the file calls would normalise it ("." and ".." taken out, '/' made '\\',
// trailing dots and spaces of a name dropped), and given the \\?\ prefix,
// \\?\UNC\ for a server's share. Empty when path is empty or has no full
// form. A path that already starts with \\?\ or names a device (\\.\) is
// left as it is.
NativePath ExtendedLengthPath(const NativePath& path);

}  // namespace board
