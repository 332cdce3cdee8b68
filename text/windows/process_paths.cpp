#include "text/process_paths.h"

#include <windows.h>

// The program's file name comes from the wide call, so a folder named with
// characters that code page 936 lacks still works: the Text of the run
// directory carries them (see path_encoding.cpp), and a store name joined to
// it turns back into the same UTF-16 name.

namespace board {
namespace {

// The longest path Windows has is 32767 units.
constexpr DWORD kLongestPath = 32768;

}  // namespace

NativePath ExecutablePath() {
  NativePath name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(),
                                              static_cast<DWORD>(name.size()));
    if (length == 0) return NativePath();
    // A name that does not fit comes back cut, as long as the buffer.
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    if (name.size() >= kLongestPath) return NativePath();
    name.resize(2 * name.size());
  }
}

// The current directory keeps the MAX_PATH limit that \\?\ lifts for the
// file calls ("SetCurrentDirectory", Microsoft Learn): a longer run directory
// is not entered, which costs the store nothing, as it is named by its full
// path.
bool ChangeCurrentDirectory(const NativePath& directory) {
  return ::SetCurrentDirectoryW(directory.c_str()) != 0;
}

}  // namespace board
