#include "text/windows/extended_length_path.h"

#include <windows.h>

#include <string_view>

// "Naming Files, Paths, and Namespaces" and "Maximum Path Length Limitation"
// (Microsoft Learn): a path given to the file calls is limited to MAX_PATH
// (260) units, terminator included, unless it starts with \\?\, which lifts
// the limit to about 32767 units on every Windows this program runs on,
// Windows 7 included, with no manifest entry or policy. The limit bites
// sooner than it seems: the store lies beside the program's folder, and the
// spare's name is eight units longer than the store's.
//
// The system takes a \\?\ path as it stands: no relative parts, no '/', no
// "." or "..", no trailing dots or spaces dropped. So the path is first made
// full by GetFullPathNameW, whose wide form has no MAX_PATH limit and applies
// exactly the normalisation the file calls would apply to the path without
// the prefix; the prefixed path then names the same file.
// A share's path, \\server\share\..., takes the form \\?\UNC\server\share\....

namespace board {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncExtendedPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

bool StartsWith(const NativePath& path, std::wstring_view prefix) {
  return std::wstring_view(path).substr(0, prefix.size()) == prefix;
}

bool IsAsTheSystemTakesIt(const NativePath& path) {
  return StartsWith(path, kExtendedPrefix) || StartsWith(path, kDevicePrefix);
}

NativePath FullPath(const NativePath& path) {
  NativePath full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(
        path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return NativePath();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size asked for, terminator included
  }
}

}  // namespace

NativePath ExtendedLengthPath(const NativePath& path) {
  if (path.empty()) return NativePath();
  if (IsAsTheSystemTakesIt(path)) return path;
  const NativePath full = FullPath(path);
  // GetFullPathNameW names a device (CON, NUL) as \\.\CON.
  if (full.empty() || IsAsTheSystemTakesIt(full)) return full;
  if (StartsWith(full, kUncPrefix)) {
    return NativePath(kUncExtendedPrefix) + full.substr(kUncPrefix.size());
  }
  return NativePath(kExtendedPrefix) + full;
}

}  // namespace board
