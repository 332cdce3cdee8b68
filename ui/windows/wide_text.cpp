/*
 * Each direction converts in two passes. The first call, with no buffer, reports the size; the
 * second fills a string of exactly that size.
 */
#include "ui/windows/wide_text.h"

#include <windows.h>

#include <string>

namespace board {
namespace {

constexpr UINT kCodePage936 = 936;

}  // namespace

std::wstring WideFromText(std::string_view text) {
  // Empty input returns early, so a zero length is never passed to the conversion calls.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units =
      ::MultiByteToWideChar(kCodePage936, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(kCodePage936, 0, text.data(), size, wide.data(), units);
  return wide;
}

Text TextFromWide(std::wstring_view wide) {
  // The same early return applies here; an empty wide text gives an empty Text.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = ::WideCharToMultiByte(kCodePage936, 0, wide.data(), size,
                                          nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(kCodePage936, 0, wide.data(), size, text.data(), bytes,
                        nullptr, nullptr);
  return Text(std::string_view(text));
}

}  // namespace board
