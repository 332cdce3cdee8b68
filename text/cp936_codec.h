#pragma once

// Internal to text/: code page 936 to and from UTF-16, a character at a time,
// through the platform's converter. Every platform gives the same results for
// what its converter knows: the replacements below are made here, not by the
// platform, whose own ones differ (and on Windows depend on its settings).

#include <array>
#include <cstddef>
#include <string_view>

#include "text/byte_seq.h"

namespace board {

// A lead byte (81 to FE) followed by a byte of the trail range (40 to FE but
// 7F) is read as one pair, defined or not; any other byte on its own.
inline bool IsCp936LeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}
inline bool IsCp936TrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// One character read from code page 936: its unit, U+FFFD for a byte or pair
// that the code page does not define, and the bytes it took (1 or 2).
struct Cp936Character {
  char16_t unit;
  std::size_t width;
};

// The character at the start of bytes, which are not empty.
Cp936Character ReadCp936Character(std::string_view bytes);

// The code page 936 form of one UTF-16 unit: one or two bytes, none when the
// code page lacks the character (it has none beyond U+FFFF, so a surrogate is
// always lacking).
struct Cp936Bytes {
  std::array<char, 2> bytes{};
  std::size_t size = 0;

  std::string_view View() const { return {bytes.data(), size}; }
};

Cp936Bytes WriteCp936Unit(char16_t unit);

// Appends the UTF-16 units of bytes read in code page 936, character by
// character as ReadCp936Character reads them.
void AppendCp936AsUtf16(std::string_view bytes, ByteSeq& units);

// Appends the code page 936 form of the first count units. A character the
// code page lacks becomes one "?" per UTF-16 unit it takes ("??" for a
// surrogate pair); an unpaired surrogate becomes "?".
void AppendUtf16AsCp936(const ByteSeq& units, std::size_t count, ByteSeq& out);

}  // namespace board
