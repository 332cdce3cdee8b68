#include "text/path_encoding.h"

#include <cstdint>
#include <string_view>

#include "text/cp936_codec.h"
#include "text/utf16_units.h"

// File names on Windows are UTF-16, and the wide file calls reach every one of
// them; a path Text is code page 936. A character of the code page is written
// as its bytes. One that the code page lacks, which a folder's name may well
// hold (Korean, an emoji), is carried in the Text as four bytes of the shape
// that GB18030 gives such characters: a lead byte, a digit, a lead byte, a
// digit. No character of code page 936 has a digit for its second byte, so
// these never run into the code page's own characters, and none of their
// bytes is a separator, so the directory part of a path is found as before.
//
// A character beyond U+FFFF takes GB18030's own code. Any other unit (one the
// code page lacks, or half of a surrogate pair whose other half is missing,
// which file names may hold) takes a code past the last that GB18030 gives, so
// that no code means one character here and another in GB18030.

namespace board {
namespace {

constexpr std::uint32_t kLeadBytes = 0xFE - 0x81 + 1;
constexpr std::uint32_t kFirstBeyondUnits = 189000;  // 90 30 81 30 is U+10000
constexpr std::uint32_t kFirstUnitCode = kFirstBeyondUnits + 0x100000;

bool IsDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

bool IsFourByteCode(std::string_view bytes) {
  return bytes.size() >= 4 &&
         IsCp936LeadByte(static_cast<unsigned char>(bytes[0])) &&
         IsDigit(static_cast<unsigned char>(bytes[1])) &&
         IsCp936LeadByte(static_cast<unsigned char>(bytes[2])) &&
         IsDigit(static_cast<unsigned char>(bytes[3]));
}

std::uint32_t FourByteCode(std::string_view bytes) {
  const auto at = [bytes](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
  };
  return (((at(0) - 0x81) * 10 + (at(1) - 0x30)) * kLeadBytes +
          (at(2) - 0x81)) *
             10 +
         (at(3) - 0x30);
}

void AppendFourByteCode(Text& path, std::uint32_t code) {
  const char bytes[] = {static_cast<char>(0x81 + code / (10 * kLeadBytes * 10)),
                        static_cast<char>(0x30 + code / (kLeadBytes * 10) % 10),
                        static_cast<char>(0x81 + code / 10 % kLeadBytes),
                        static_cast<char>(0x30 + code % 10)};
  path.Append(std::string_view(bytes, 4));
}

// The units a four-byte code stands for; U+FFFD for a code that GB18030 gives
// to a character below U+10000, with which no name is written here.
void AppendUnitsOf(NativePath& native, std::uint32_t code) {
  if (code >= kFirstBeyondUnits && code < kFirstUnitCode) {
    const std::uint32_t offset = code - kFirstBeyondUnits;
    native.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
    native.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
  } else if (code >= kFirstUnitCode && code < kFirstUnitCode + 0x10000) {
    native.push_back(static_cast<wchar_t>(code - kFirstUnitCode));
  } else {
    native.push_back(static_cast<wchar_t>(utf16::kReplacement));
  }
}

// The code page's bytes for unit, when reading them gives the unit back.
bool AppendCp936(Text& path, char16_t unit) {
  const Cp936Bytes bytes = WriteCp936Unit(unit);
  if (bytes.size == 0) return false;
  const Cp936Character read = ReadCp936Character(bytes.View());
  if (read.unit != unit || read.width != bytes.size) return false;
  path.Append(bytes.View());
  return true;
}

}  // namespace

NativePath PathToNative(const Text& path) {
  NativePath native;
  native.reserve(static_cast<std::size_t>(path.Length()));
  std::string_view rest = path.View();
  while (!rest.empty()) {
    if (IsFourByteCode(rest)) {
      AppendUnitsOf(native, FourByteCode(rest));
      rest.remove_prefix(4);
      continue;
    }
    const Cp936Character character = ReadCp936Character(rest);
    native.push_back(static_cast<wchar_t>(character.unit));
    rest.remove_prefix(character.width);
  }
  return native;
}

// A Text ends at a zero byte, and no file name holds a zero unit.
Text PathFromNative(const NativePath& native) {
  Text path;
  path.Reserve(static_cast<int>(native.size()));
  for (std::size_t i = 0; i < native.size() && native[i] != 0; ++i) {
    const auto unit = static_cast<char16_t>(native[i]);
    if (utf16::IsHighSurrogate(unit) && i + 1 < native.size() &&
        utf16::IsLowSurrogate(native[i + 1])) {
      const std::uint32_t offset =
          ((unit - 0xD800u) << 10) + (native[i + 1] - 0xDC00u);
      AppendFourByteCode(path, kFirstBeyondUnits + offset);
      ++i;
    } else if (!AppendCp936(path, unit)) {
      AppendFourByteCode(path, kFirstUnitCode + unit);
    }
  }
  return path;
}

}  // namespace board
