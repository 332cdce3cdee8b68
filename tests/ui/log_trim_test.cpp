// When the log's oldest lines go and where the cut falls: nothing goes until
// a whole batch more than the kept lines has come, and then exactly the
// newest lines stay, whatever their lengths and line ends.

#include "ui/log_trim.h"

#include <gtest/gtest.h>

#include <string>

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

struct Case {
  const char* what;
  std::wstring text;
  int keep;
  int batch;
  std::wstring kept;  // what is left after the cut; the text when none
};

TEST(OldestLinesEnd, CutsOncePerBatchAndKeepsTheNewestLines) {
  const Case cases[] = {
      {"empty", L"", 3, 2, L""},
      {"fewer than kept", Lines(1, 2), 3, 2, Lines(1, 2)},
      {"within the batch", Lines(1, 5), 3, 2, Lines(1, 5)},
      {"one past the batch", Lines(1, 6), 3, 2, Lines(4, 3)},
      {"far past", Lines(1, 100), 3, 2, Lines(98, 3)},
      {"no batch", Lines(1, 4), 3, 0, Lines(2, 3)},
      {"an unfinished last line stays with the kept ones",
       Lines(1, 6) + L"tail", 3, 2, Lines(4, 3) + L"tail"},
      {"lone line feeds count as line ends", L"a\nb\nc\nd\n", 1, 2, L"d\n"},
      {"a carriage return alone is no line end", L"a\rb\nc\nd\n", 1, 1, L"d\n"},
      {"empty lines count", L"\r\n\r\n\r\nx\r\n", 2, 1, L"\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    const std::size_t end = OldestLinesEnd(c.text, c.keep, c.batch);
    EXPECT_EQ(c.text.substr(end), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace board
