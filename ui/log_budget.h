#pragma once

#include <cstddef>
#include <string_view>

namespace board {

// The size of a log's text, or of a part of it: its line ends ('\n') and its
// characters, counted as the box holds them (a line end is one character, or
// two as "\r\n").
struct LogSize {
  long long lines = 0;
  long long chars = 0;
};

// What a log keeps: its newest keep.lines lines, within keep.chars
// characters. Nothing goes until it holds a whole batch more of either, so
// that the cost of a removal is shared by many appends; then the oldest go
// down to keep.
struct LogBudget {
  LogSize keep;
  LogSize batch;
};

// The log box's budget, by the numbers of log_box_limits.h.
LogBudget LogBoxBudget();

bool IsOverBudget(LogSize size, const LogBudget& budget);

// What goes from the start of a log of the given size to bring it within its
// budget: its oldest whole lines, whose lengths (each with its line end)
// nextLineChars gives one after another, oldest first. Where the last line,
// unfinished, is alone longer than the budget, the lines before it go and so
// do its own oldest characters: the budget holds whatever the text. Nothing
// goes (a cut of zero) while the log is within a batch of its budget.
template <typename NextLineChars>
LogSize CutToBudget(LogSize size, const LogBudget& budget,
                    NextLineChars&& nextLineChars) {
  LogSize cut;
  if (!IsOverBudget(size, budget)) return cut;
  while (cut.lines < size.lines &&
         (size.lines - cut.lines > budget.keep.lines ||
          size.chars - cut.chars > budget.keep.chars)) {
    cut.chars += nextLineChars();
    ++cut.lines;
  }
  if (size.chars - cut.chars > budget.keep.chars) {
    cut.chars = size.chars - budget.keep.chars;
  }
  return cut;
}

// Where the oldest text ends when it is to go: the offset in text before
// which cutting leaves the newest text within budget, never between the two
// halves of a character outside the basic plane. 0 while nothing is to go.
std::size_t OldestTextEnd(std::u16string_view text, const LogBudget& budget);
std::size_t OldestTextEnd(std::wstring_view text, const LogBudget& budget);

}  // namespace board
