// When the log's oldest text goes and where the cut falls: nothing goes until
// a whole batch more than the budget has come, of lines or of characters, and
// then exactly the newest text within both stays, whatever the lengths of its
// lines and their line ends.

#include "ui/log_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/log_box_limits.h"

namespace board {
namespace {

// count lines "<n>\r\n", numbered from first.
std::wstring Lines(int first, int count) {
  std::wstring text;
  for (int n = first; n < first + count; ++n) {
    text += std::to_wstring(n) + L"\r\n";
  }
  return text;
}

// A line of the given length with its "\r\n", of the letter c.
std::wstring Line(wchar_t c, int length) {
  return std::wstring(length - 2, c) + L"\r\n";
}

constexpr long long kNoCap = 1LL << 40;

LogBudget ByLines(long long keep, long long batch) {
  return {{keep, kNoCap}, {batch, 0}};
}

LogBudget ByChars(long long keep, long long batch) {
  return {{kNoCap, keep}, {0, batch}};
}

struct Case {
  const char* what;
  std::wstring text;
  LogBudget budget;
  std::wstring kept;  // what is left after the cut; the text when none
};

TEST(OldestTextEnd, CutsOncePerBatchAndKeepsTheNewestLines) {
  const Case cases[] = {
      {"empty", L"", ByLines(3, 2), L""},
      {"fewer than kept", Lines(1, 2), ByLines(3, 2), Lines(1, 2)},
      {"within the batch", Lines(1, 5), ByLines(3, 2), Lines(1, 5)},
      {"one past the batch", Lines(1, 6), ByLines(3, 2), Lines(4, 3)},
      {"far past", Lines(1, 100), ByLines(3, 2), Lines(98, 3)},
      {"no batch", Lines(1, 4), ByLines(3, 0), Lines(2, 3)},
      {"an unfinished last line stays with the kept ones",
       Lines(1, 6) + L"tail", ByLines(3, 2), Lines(4, 3) + L"tail"},
      {"lone line feeds count as line ends", L"a\nb\nc\nd\n", ByLines(1, 2),
       L"d\n"},
      {"a carriage return alone is no line end", L"a\rb\nc\nd\n", ByLines(1, 1),
       L"d\n"},
      {"empty lines count", L"\r\n\r\n\r\nx\r\n", ByLines(2, 1), L"\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.substr(OldestTextEnd(c.text, c.budget)), c.kept) << c.what;
  }
}

TEST(OldestTextEnd, KeepsTheNewestLinesWithinTheCharacters) {
  const std::wstring a = Line(L'a', 10), b = Line(L'b', 3), c = Line(L'c', 7),
                     d = Line(L'd', 25), e = Line(L'e', 2);
  const std::wstring mixed = a + b + c + d + e;  // 47 characters
  const Case cases[] = {
      {"within the batch", mixed, ByChars(40, 7), mixed},
      {"one past the batch: whole lines go until the rest fits", mixed,
       ByChars(40, 6), b + c + d + e},
      {"the cut falls where the rest first fits, not at the budget's edge",
       mixed, ByChars(34, 0), c + d + e},
      {"one character less and the next line goes too", mixed, ByChars(33, 0),
       d + e},
      {"the lines' cap binds first", mixed, {{2, 40}, {0, 0}}, d + e},
      {"the characters' cap binds first", mixed, {{4, 27}, {0, 0}}, d + e},
      {"a whole line longer than the budget goes whole", a + Line(L'x', 60) + b,
       ByChars(20, 0), b},
      {"as does every line before it", Line(L'x', 60) + a, ByChars(20, 30), a},
      {"an unfinished last line longer than the budget keeps its newest "
       "characters",
       a + b + L"0123456789", ByChars(4, 0), L"6789"},
      {"never half of a pair of surrogates",
       a + L"01\xD83D\xDE00"
           L"45",
       ByChars(3, 0), L"45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.substr(OldestTextEnd(c.text, c.budget)), c.kept) << c.what;
  }
}

TEST(OldestTextEnd, TakesTheBoxsOwnCharacters) {
  const std::u16string text = u"\xD83D\xDE00z\r\nline\r\n";
  EXPECT_EQ(text.substr(OldestTextEnd(text, ByLines(1, 0))), u"line\r\n");
  EXPECT_EQ(text.substr(OldestTextEnd(text, ByChars(5, 0))), u"");
}

// The log box's own numbers: the lines of a busy short-message log all fit
// in its characters, and long lines meet the characters' cap first.
TEST(LogBoxBudget, HoldsItsLinesOfShortMessagesAndBoundsLongOnes) {
  const LogBudget budget = LogBoxBudget();
  // A publish from an IPv4 client seen through an IPv6 socket, as the box
  // holds it: "[::ffff:127.0.0.1]:54321 ： 发布成功 \r\n".
  const long long shortLine =
      std::wstring(
          L"[::ffff:127.0.0.1]:54321 \xFF1A \x53D1\x5E03\x6210\x529F \r\n")
          .size();
  EXPECT_FALSE(
      IsOverBudget({budget.keep.lines + budget.batch.lines,
                    (budget.keep.lines + budget.batch.lines) * shortLine},
                   budget));
  // A kibibyte of a long message and its cut mark.
  const long long longLine = 1024 + 40;
  EXPECT_LE(budget.keep.chars / longLine, 5000);
  EXPECT_TRUE(IsOverBudget({5000, 5000 * longLine}, budget));
}

}  // namespace
}  // namespace board
