#include "message/query_value.h"

#include <gtest/gtest.h>

#include <string>

namespace board {
namespace {

using namespace std::string_literals;

std::string Str(const Text& t) { return std::string(t.View()); }

struct ExtractCase {
  std::string source;
  std::string startMarker;
  std::string endMarker;
  std::optional<int> startPosition;
  std::optional<bool> ignoreCase;
  std::string expected;
};

void PrintTo(const ExtractCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.source) << " between "
      << ::testing::PrintToString(c.startMarker) << " and "
      << ::testing::PrintToString(c.endMarker);
}

class ExtractBetweenTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, GivesTheBytesBetweenTheMarkers) {
  const ExtractCase& c = GetParam();
  EXPECT_EQ(
      Str(ExtractBetween(Text(c.source.c_str()), c.startMarker.c_str(),
                         c.endMarker.c_str(), c.startPosition, c.ignoreCase)),
      c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractBetweenTest,
    ::testing::Values(
        ExtractCase{
            "GET /?fabu=abc&x=1 HTTP/1.1", "fabu=", " ", {}, {}, "abc&x=1"},
        // No end marker after the value, or no start marker: nothing.
        ExtractCase{"GET /fabu=abc", "fabu=", " ", {}, {}, ""},
        ExtractCase{"GET /chaxun HTTP/1.1", "fabu=", " ", {}, {}, ""},
        ExtractCase{"GET /fabu= HTTP/1.1", "fabu=", " ", {}, {}, ""},
        // Only the first start marker counts, unless a start is given.
        ExtractCase{"fabu=a fabu=b ", "fabu=", " ", {}, {}, "a"},
        ExtractCase{"fabu=a fabu=b ", "fabu=", " ", 2, {}, "b"},
        ExtractCase{"fabu=a fabu=b ", "fabu=", " ", 0, {}, "a"},
        ExtractCase{"FABU=x ", "fabu=", " ", {}, {}, ""},
        ExtractCase{"FABU=x ", "fabu=", " ", {}, true, "x"},
        // "#引号" stands for a double quote in either marker.
        ExtractCase{"name=\"val\" rest",
                    "name=#\xD2\xFD\xBA\xC5",
                    "#\xD2\xFD\xBA\xC5",
                    {},
                    {},
                    "val"},
        // C1 61 is one character: the marker cannot start on its 61.
        ExtractCase{"\xC1"
                    "a=1 a=2 ",
                    "a=",
                    " ",
                    {},
                    {},
                    "2"},
        ExtractCase{"a=\xC4\xE3 b", "a=", " ", {}, {}, "\xC4\xE3"},
        ExtractCase{"", "fabu=", " ", {}, {}, ""}));

struct DecodeCase {
  std::string encoded;
  std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.encoded);
}

class PercentDecodeRawTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeRawTest, DecodesEscapesOnly) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Str(PercentDecode(Text(c.encoded.c_str()))), c.expected);
  EXPECT_EQ(Str(PercentDecode(Text(c.encoded.c_str()), false)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PercentDecodeRawTest,
    ::testing::Values(
        DecodeCase{"%41%62c", "Abc"}, DecodeCase{"%e4%bd%a0", "\xE4\xBD\xA0"},
        DecodeCase{"%E4%BD%A0", "\xE4\xBD\xA0"}, DecodeCase{"a+b", "a+b"},
        // A trailing "%" adds nothing; a missing digit is 0.
        DecodeCase{"ab%", "ab"}, DecodeCase{"ab%4", "ab@"},
        // A zero code adds nothing.
        DecodeCase{"%00x", "x"},
        // An invalid digit counts as -2.
        DecodeCase{"%G0", "\xE0"}, DecodeCase{"%0G", "\xFE"},
        DecodeCase{"%zz", "\xDE"}, DecodeCase{"%\xC4\xE3", "\xDE"},
        // Other bytes, double-byte ones too, pass unchanged.
        DecodeCase{"\xC4\xE3%20\xBA\xC3", "\xC4\xE3 \xBA\xC3"},
        DecodeCase{"%%41",
                   "\xE4"
                   "1"},
        DecodeCase{"", ""}));

class PercentDecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeUtf8Test, ReencodesInCodePage936) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Str(PercentDecode(Text(c.encoded.c_str()), true)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PercentDecodeUtf8Test,
    ::testing::Values(
        DecodeCase{"%E4%BD%A0%E5%A5%BD", "\xC4\xE3\xBA\xC3"},  // 你好
        DecodeCase{"hello%20world", "hello world"},
        DecodeCase{"%E2%82%AC", "\x80"},   // the euro sign
        DecodeCase{"%C3%A9", "\xA8\xA6"},  // é
        DecodeCase{"%C2%80", "?"},         // lacking in the code page
        DecodeCase{"%F0%9F%98%80", "??"},  // beyond U+FFFF: two units
        // Each maximal invalid UTF-8 subsequence is one "?".
        DecodeCase{"%FFa", "?a"}, DecodeCase{"%E4%BDa", "?a"},
        DecodeCase{"%E4%BD", "?"}, DecodeCase{"%ED%A0%80", "???"},
        DecodeCase{"%C0%80", "??"}, DecodeCase{"%F4%90%80%80", "????"},
        DecodeCase{"%BD%A0", "??"},
        // Code page 936 bytes in the request are not UTF-8 either.
        DecodeCase{"\xC4\xE3", "??"}, DecodeCase{"", ""}));

}  // namespace
}  // namespace board
