#include "text/cp936_platform.h"

#include <windows.h>

namespace board::cp936_platform {
namespace {

// Named outright, never as code page 0, which is whatever the system's ANSI
// code page is: 1252 on an English Windows. A Text is code page 936 on every
// system, so that the same message is stored and served everywhere.
constexpr UINT kCodePage = 936;

}  // namespace

// A character the code page does not define makes the call fail, rather than
// become the system's own replacement, so that the caller puts in the same
// replacement on every system.
std::optional<char16_t> DecodeCharacter(std::string_view character) {
  wchar_t units[2] = {};
  const int count =
      ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, character.data(),
                            static_cast<int>(character.size()), units, 2);
  if (count != 1) return std::nullopt;
  return static_cast<char16_t>(units[0]);
}

// No look-alikes (an e for an é): a character the code page lacks is lacking,
// as it is on every system.
Cp936Bytes EncodeUnit(char16_t unit) {
  const wchar_t wide = static_cast<wchar_t>(unit);
  Cp936Bytes bytes;
  BOOL usedDefault = FALSE;
  const int count = ::WideCharToMultiByte(
      kCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes.bytes.data(),
      static_cast<int>(bytes.bytes.size()), nullptr, &usedDefault);
  if (count > 0 && !usedDefault) bytes.size = static_cast<std::size_t>(count);
  return bytes;
}

}  // namespace board::cp936_platform
