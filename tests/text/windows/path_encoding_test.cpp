#include "text/path_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "text/run_directory.h"
#include "text/text_operations.h"

namespace board {
namespace {

struct NameCase {
  const char* text;       // code page 936, with four-byte codes where it lacks
  const wchar_t* native;  // the file name
};

class WindowsPathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsPathTest, ConvertsBothWays) {
  const NameCase& c = GetParam();
  EXPECT_EQ(PathFromNative(c.native), Text(c.text));
  EXPECT_EQ(PathToNative(c.text), NativePath(c.native));
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsPathTest,
    ::testing::Values(NameCase{"", L""},
                      NameCase{"C:\\tools\\a b.txt", L"C:\\tools\\a b.txt"},
                      // 存储文本.txt
                      NameCase{"\xB4\xE6\xB4\xA2\xCE\xC4\xB1\xBE.txt",
                               L"\u5B58\u50A8\u6587\u672C.txt"},
                      NameCase{"caf\xA8\xA6", L"caf\u00E9"},
                      NameCase{"\x80", L"\u20AC"},  // the euro sign, one byte
                      // 😀: beyond U+FFFF, GB18030's own code.
                      NameCase{"\x94\x39\xFC\x36", L"\U0001F600"},
                      // 한, which the code page lacks, and a surrogate without
                      // its partner: codes that GB18030 leaves unused.
                      NameCase{"\xE7\x35\xC6\x36", L"\uD55C"},
                      NameCase{"a\xE7\x36\x8C\x32"
                               "b",
                               L"a\xD800"
                               L"b"}));

// Every unit, between two characters of the code page, comes back: what the
// code page lacks is carried, and nothing runs into its neighbours.
TEST(WindowsPathRoundTripTest, EveryUnitComesBack) {
  for (wchar_t unit = 1; unit != 0; ++unit) {
    const NativePath name = NativePath(L"\u5B58") + unit + L"0";
    ASSERT_EQ(PathToNative(PathFromNative(name)), name)
        << std::hex << static_cast<unsigned>(unit);
  }
}

// The store path is the run directory's Text with the store's name joined to
// it, and the directory is found by its last separator in the Text.
TEST(WindowsPathRoundTripTest, DirectoryOfAnyNameJoinsWithAName) {
  for (const NativePath directory :
       {L"C:\\\uD55C\uAD6D\uC5B4", L"C:\\\U0001F600\\\u76F6",
        L"\\\\?\\C:\\\u00E0\u00E9\\\u20AC\uF8F5"}) {
    const Text text = PathFromNative(directory + L"\\app.exe");
    EXPECT_EQ(DirectoryOf(text, '\\'), PathFromNative(directory));
    EXPECT_EQ(PathToNative(ConcatTexts(
                  {DirectoryOf(text, '\\'), "\xB4\xE6\xB4\xA2.txt"})),
              directory + L"\u5B58\u50A8.txt");
  }
}

// A Text that no name gave still makes a name, each byte or pair that the
// code page does not define becoming U+FFFD.
TEST(WindowsPathTextTest, BytesOfNoCharacterBecomeReplacements) {
  EXPECT_EQ(PathToNative("a\xFF"), NativePath(L"a\uFFFD"));
  EXPECT_EQ(PathToNative("\x81\x30"), NativePath(L"\uFFFD0"));
  EXPECT_EQ(PathToNative("\x83\x36\x84\x33"), NativePath(L"\uFFFD"));  // 한
  EXPECT_EQ(PathToNative("\xB0"), NativePath(L"\uFFFD"));
}

TEST(WindowsPathTextTest, StopsAtAZeroUnit) {
  EXPECT_EQ(PathFromNative(NativePath(L"ab\0c", 4)), Text("ab"));
}

}  // namespace
}  // namespace board
