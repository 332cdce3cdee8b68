#include "text/cp936_codec.h"

#include <array>
#include <cstdint>
#include <optional>

#include "text/cp936_platform.h"
#include "text/utf16_units.h"

// The code page is stateless: a byte or pair of bytes is the same character
// wherever it stands, and a unit has the same bytes. So the converter is
// asked once per character and thread, and its answer kept in a table; a
// text costs one look-up per character, however long it is.

namespace board {
namespace {

// Answers kept for characters read: not asked yet, or refused (U+FFFF is no
// character of any code page).
constexpr char16_t kNotAsked = 0;
constexpr char16_t kRefused = 0xFFFF;

char16_t Kept(char16_t& entry, std::string_view character) {
  if (entry == kNotAsked) {
    const std::optional<char16_t> unit =
        cp936_platform::DecodeCharacter(character);
    entry = unit.has_value() && *unit != kNotAsked ? *unit : kRefused;
  }
  return entry;
}

// Bytes 80 to FF read on their own.
char16_t SingleUnit(unsigned char byte) {
  thread_local std::array<char16_t, 0x80> units{};
  const char character = static_cast<char>(byte);
  return Kept(units[byte - 0x80], std::string_view(&character, 1));
}

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kTrailSpan = 0xFF - kFirstTrail;

char16_t PairUnit(unsigned char lead, unsigned char trail) {
  thread_local std::array<char16_t, (0xFF - kFirstLead) * kTrailSpan> units{};
  const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
  return Kept(units[(lead - kFirstLead) * kTrailSpan + (trail - kFirstTrail)],
              std::string_view(pair, 2));
}

// Answers kept for units written: not asked yet, lacking (FF FF is no
// character of the code page), one byte (below 0x100) or two (lead byte
// high).
constexpr std::uint16_t kNotWritten = 0;
constexpr std::uint16_t kLacking = 0xFFFF;

std::uint16_t Packed(const Cp936Bytes& bytes) {
  const auto first = static_cast<unsigned char>(bytes.bytes[0]);
  const auto second = static_cast<unsigned char>(bytes.bytes[1]);
  switch (bytes.size) {
    case 1:
      return first;
    case 2:
      return static_cast<std::uint16_t>(first << 8 | second);
    default:
      return kLacking;
  }
}

Cp936Bytes Unpacked(std::uint16_t packed) {
  if (packed == kLacking) return {};
  if (packed < 0x100) return {{static_cast<char>(packed), 0}, 1};
  return {{static_cast<char>(packed >> 8), static_cast<char>(packed & 0xFF)},
          2};
}

}  // namespace

Cp936Character ReadCp936Character(std::string_view bytes) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte < 0x80) return {byte, 1};
  if (IsCp936LeadByte(byte) && bytes.size() > 1 &&
      IsCp936TrailByte(static_cast<unsigned char>(bytes[1]))) {
    const char16_t unit = PairUnit(byte, static_cast<unsigned char>(bytes[1]));
    return {unit == kRefused ? char16_t{utf16::kReplacement} : unit, 2};
  }
  const char16_t unit = SingleUnit(byte);
  return {unit == kRefused ? char16_t{utf16::kReplacement} : unit, 1};
}

Cp936Bytes WriteCp936Unit(char16_t unit) {
  if (unit < 0x80) return {{static_cast<char>(unit), 0}, 1};
  if (utf16::IsHighSurrogate(unit) || utf16::IsLowSurrogate(unit)) return {};
  thread_local std::array<std::uint16_t, 0x10000> written{};
  std::uint16_t& entry = written[unit];
  if (entry == kNotWritten) entry = Packed(cp936_platform::EncodeUnit(unit));
  return Unpacked(entry);
}

void AppendCp936AsUtf16(std::string_view bytes, ByteSeq& units) {
  std::size_t at = units.Size();
  // Every byte gives at most one unit.
  units.Resize(at + 2 * bytes.size());
  while (!bytes.empty()) {
    const Cp936Character character = ReadCp936Character(bytes);
    units.MutableData()[at] = static_cast<unsigned char>(character.unit & 0xFF);
    units.MutableData()[at + 1] =
        static_cast<unsigned char>(character.unit >> 8);
    at += 2;
    bytes.remove_prefix(character.width);
  }
  units.Resize(at);
}

// A surrogate pair is two units the code page lacks, so it becomes "??" as
// one "?" per unit.
void AppendUtf16AsCp936(const ByteSeq& units, std::size_t count, ByteSeq& out) {
  std::size_t at = out.Size();
  // Every unit gives at most two bytes.
  out.Resize(at + 2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const Cp936Bytes bytes =
        WriteCp936Unit(static_cast<char16_t>(utf16::UnitAt(units, i)));
    const std::string_view written = bytes.size > 0 ? bytes.View() : "?";
    for (const char byte : written) {
      out.MutableData()[at++] = static_cast<unsigned char>(byte);
    }
  }
  out.Resize(at);
}

}  // namespace board
