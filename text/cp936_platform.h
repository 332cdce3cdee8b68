#pragma once

// Internal to text/: the platform's own converter asked about one character
// of code page 936 at a time. Each platform's folder supplies these two;
// cp936_codec.cpp keeps their answers, so each is asked once per character.

#include <optional>
#include <string_view>

#include "text/cp936_codec.h"

namespace board::cp936_platform {

// The unit of one character: one byte, or a lead byte with a trail byte.
// Nothing when the converter refuses it or makes other than one unit of it.
std::optional<char16_t> DecodeCharacter(std::string_view character);

// The bytes of one unit that is no surrogate; none when the converter has no
// character of the code page for it (a look-alike does not count).
Cp936Bytes EncodeUnit(char16_t unit);

}  // namespace board::cp936_platform
