#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace board {
namespace {

using namespace std::string_literals;

std::string Str(const Text& t) { return std::string(t.View()); }
std::string Units(const ByteSeq& units) { return std::string(units.View()); }

TEST(TextToUtf16Test, ReadsUtf8ByDefaultAndEndsWithOneZeroUnit) {
  EXPECT_EQ(Units(TextToUtf16(Text())), "\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("A")), "A\0\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("\xE4\xBD\xA0")), "\x60\x4F\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("\xF0\x9F\x98\x80", 65001)),
            "\x3D\xD8\x00\xDE\0\0"s);
  // Invalid UTF-8 needs more units than bytes would suggest; nothing is cut.
  EXPECT_EQ(Units(TextToUtf16("\xFF\xFF\xFF")),
            "\xFD\xFF\xFD\xFF\xFD\xFF\0\0"s);
}

TEST(TextToUtf16Test, ReadsCodePage936) {
  EXPECT_EQ(Units(TextToUtf16("a\xC4\xE3", 936)), "a\0\x60\x4F\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("\x80", 0)), "\xAC\x20\0\0"s);
  // Undefined bytes become U+FFFD: a lead byte with a trail-range byte as one
  // character, any other refused byte on its own.
  EXPECT_EQ(Units(TextToUtf16("\xFF"
                              "a",
                              936)),
            "\xFD\xFF"
            "a\0\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("\x81\x30", 936)), "\xFD\xFF\x30\0\0\0"s);
  EXPECT_EQ(Units(TextToUtf16("\xC4", 936)), "\xFD\xFF\0\0"s);
}

TEST(Utf16ToTextTest, WritesCodePage936ByDefault) {
  EXPECT_EQ(Str(Utf16ToText(ByteSeq())), "");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x60\x4F"
                                    "a\0"s))),
            "\xC4\xE3"
            "a");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\xAC\x20"s), 936)), "\x80");
  // Stops at the first zero unit; an odd last byte is no unit.
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("a\0\0\0b\0"s))), "a");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("a\0b"s))), "a");
  // One "?" per unit of a character the code page lacks.
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x3D\xD8\x00\xDE"
                                    "a\0"s))),
            "??a");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x00\xDC\x3D\xD8"s))), "??");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x3D\xD8"
                                    "a\0"s))),
            "?a");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\xFD\xFF\x60\x4F"s))), "?\xC4\xE3");
}

TEST(Utf16ToTextTest, WritesUtf8ForCodePage65001) {
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x60\x4F\0\0"s), 65001)), "\xE4\xBD\xA0");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x3D\xD8\x00\xDE"s), 65001)),
            "\xF0\x9F\x98\x80");
  EXPECT_EQ(Str(Utf16ToText(ByteSeq("\x00\xDC"s), 65001)), "\xEF\xBF\xBD");
}

// Long texts go to the converter in pieces, and what it refused once is not
// asked again; neither may change a byte of the result.
TEST(CodePage936LongTextTest, MixedCharactersConvertTheSameEverywhere) {
  // 你, 😀 (a surrogate pair), é, 가 (lacking in the code page), a
  const std::string unitsOnce =
      "\x60\x4F\x3D\xD8\x00\xDE\xE9\x00\x00\xAC"
      "a\0"s;
  const std::string textOnce = "\xC4\xE3??\xA8\xA6?a";
  std::string units;
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    units += unitsOnce;
    text += textOnce;
  }
  EXPECT_EQ(Str(Utf16ToText(ByteSeq(units), 936)), text);
  EXPECT_EQ(Str(Utf16ToText(ByteSeq(units), 936)), text);

  // 你, an undefined byte, 好, a lead byte cut off by an ASCII byte
  const std::string bytesOnce = "\xC4\xE3\xFF\xBA\xC3\x81\x30";
  const std::string readOnce = "\x60\x4F\xFD\xFF\x7D\x59\xFD\xFF\x30\x00"s;
  std::string bytes;
  std::string read;
  for (int i = 0; i < 3000; ++i) {
    bytes += bytesOnce;
    read += readOnce;
  }
  EXPECT_EQ(Units(TextToUtf16(bytes.c_str(), 936)), read + "\0\0"s);
}

// The window shows every Text through these two conversions and reads its
// boxes back through them, so every character of the code page must come back
// as it went in.
TEST(CodePage936RoundTripTest, EveryDefinedCharacterComesBack) {
  int defined = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char bytes[3] = {static_cast<char>(lead), static_cast<char>(trail),
                             0};
      const ByteSeq units = TextToUtf16(bytes, 936);
      ASSERT_EQ(units.Size(), 4u) << std::hex << lead << " " << trail;
      if (units.View().substr(0, 2) == "\xFD\xFF") continue;
      ++defined;
      EXPECT_EQ(Str(Utf16ToText(units, 936)), bytes)
          << std::hex << lead << " " << trail;
    }
  }
  EXPECT_GT(defined, 21000);  // GBK defines 21886 double-byte characters
}

}  // namespace
}  // namespace board
