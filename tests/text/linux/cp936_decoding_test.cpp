// Reading code page 936 into UTF-16 keeps the converter's answer for each
// double-byte character; checked here against the converter itself, asked
// for every text whole, on random texts full of lead bytes, refused pairs,
// lone lead bytes and bytes that lead nothing.

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

#include "text/encoding.h"

namespace board {
namespace {

constexpr int kCodePage936 = 936;

bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrail(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// glibc's converter on the whole text; a refused sequence becomes one U+FFFD:
// a lead byte and a trail byte together, any other byte alone.
std::u16string ConverterModel(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-16LE", "CP936");
  std::u16string units;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string out(2 * (bytes.size() - at) + 4, '\0');
    char* in = const_cast<char*>(bytes.data()) + at;
    std::size_t inLeft = bytes.size() - at;
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const std::size_t result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
    for (char* p = out.data(); p < outAt; p += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                     static_cast<unsigned char>(p[1]) << 8);
    }
    at = bytes.size() - inLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    units += u'\uFFFD';
    const bool pair = at + 1 < bytes.size() &&
                      IsLead(static_cast<unsigned char>(bytes[at])) &&
                      IsTrail(static_cast<unsigned char>(bytes[at + 1]));
    at += pair ? 2 : 1;
  }
  iconv_close(converter);
  return units;
}

std::u16string Decoded(const std::string& bytes) {
  const ByteSeq units = TextToUtf16(Text(bytes), kCodePage936);
  std::u16string result;
  for (std::size_t i = 0; i + 1 < units.Size(); i += 2) {
    const char16_t unit =
        static_cast<char16_t>(units.Data()[i] | units.Data()[i + 1] << 8);
    if (unit == 0) break;
    result += unit;
  }
  return result;
}

TEST(Cp936DecodingTest, AgreesWithTheConverterOnWholeTexts) {
  // Lead bytes of defined characters, of the user-defined areas the
  // converter refuses, 0x80 and 0xFF, trail bytes, and plain ASCII.
  static const unsigned char kBytes[] = {'a',  ' ',  0x81, 0xA1, 0xA3, 0xAA,
                                         0xB0, 0xC4, 0xE3, 0xFE, 0xFF, 0x80,
                                         0x40, 0x7F, 0x30, 0xBA};
  std::mt19937 random(936);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> pick(0, sizeof kBytes - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(static_cast<std::size_t>(length(random)), 'a');
    for (char& byte : bytes) byte = static_cast<char>(kBytes[pick(random)]);
    // Twice: the second time the characters are already known.
    ASSERT_EQ(Decoded(bytes), ConverterModel(bytes))
        << testing::PrintToString(bytes);
    ASSERT_EQ(Decoded(bytes), ConverterModel(bytes))
        << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace board
