#pragma once

// Internal to text/: ownership of one Windows handle of an open file.

#include <windows.h>

#include "text/unique_handle.h"

namespace board {

struct FileHandleTraits {
  using Native = HANDLE;
  // What CreateFileW gives when it fails (other calls that make handles give
  // a null one, but no file handle here comes from them).
  static Native Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE handle) { return ::CloseHandle(handle) != 0; }
};

using UniqueFileHandle = UniqueHandle<FileHandleTraits>;

}  // namespace board
