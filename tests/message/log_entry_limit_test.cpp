// What the log shows of one long entry is cut, never inside a double-byte
// character, and keeps the entry's line end; short entries pass unchanged.

#include "message/log_entry_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace board {
namespace {

constexpr std::string_view kMark = "\xA1\xAD";  // …

struct LimitCase {
  const char* name;
  std::string text;
  int maxBytes;
  std::string shown;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class LogEntryLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LogEntryLimit, CutsOnlyLongEntries) {
  const LimitCase& c = GetParam();
  EXPECT_EQ(LimitShownLength(Text(c.text.c_str()), c.maxBytes).View(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogEntryLimit,
    ::testing::Values(LimitCase{"ShortEntryUntouched", "abc\r\n", 8, "abc\r\n"},
                      LimitCase{"ExactlyTheLimit", "abcd", 4, "abcd"},
                      LimitCase{"CutLineEndKept", "abcdef\r\n", 4,
                                "abcd" + std::string(kMark) + "\r\n"},
                      LimitCase{"CutNoLineEndToKeep", "abcdef", 4,
                                "abcd" + std::string(kMark)},
                      LimitCase{"DoubleByteCharacterNotSplit", "abc\xC4\xE3zz",
                                4, "abc" + std::string(kMark)},
                      LimitCase{"DoubleByteCharactersKeptWhole",
                                "\xC4\xE3\xBA\xC3zz", 4,
                                "\xC4\xE3\xBA\xC3" + std::string(kMark)}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored message of many short lines must not become many log lines.
TEST(LogEntryLimitHuge, BoundsAHugeQueryOfManyLines) {
  std::string line = "127.0.0.1:5000 \xA3\xBA ";
  while (line.size() < 16 * 1024 * 1024) line += "line\r\n";
  line += "\r\n";
  const Text shown = LimitShownLength(Text(line.c_str()));
  EXPECT_EQ(shown.Length(), kMaxShownEntryBytes + 2 + 2);
  EXPECT_EQ(shown.View().substr(0, 20), std::string_view(line).substr(0, 20));
  EXPECT_TRUE(shown.View().ends_with("\xA1\xAD\r\n"));
}

}  // namespace
}  // namespace board
