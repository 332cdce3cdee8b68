/*
 * Turns the log budget into an offset in UTF-16 or wide text: OldestEnd counts the text's line
 * ends and units, lets CutToBudget take whole lines oldest first, and returns where the cut ends.
 */
#include "ui/log_budget.h"

#include <algorithm>

#include "ui/log_box_limits.h"

namespace board {
namespace {

bool IsTrailingSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

template <typename Char>
std::size_t OldestEnd(std::basic_string_view<Char> text,
                      const LogBudget& budget) {
  const LogSize size{std::count(text.begin(), text.end(), Char('\n')),
                     static_cast<long long>(text.size())};
  std::size_t next = 0;
  const LogSize cut = CutToBudget(size, budget, [&] {
    const std::size_t from = next;
    // Called only while cut.lines is below the count of '\n', so another line end is always found.
    next = text.find(Char('\n'), from) + 1;
    return static_cast<long long>(next - from);
  });
  auto end = static_cast<std::size_t>(cut.chars);
  // A cut that falls just after a high surrogate moves one unit on, so the pair goes whole and the
  // kept text starts on a whole character.
  if (end > 0 && end < text.size() &&
      IsTrailingSurrogate(static_cast<char32_t>(text[end]))) {
    ++end;
  }
  return end;
}

}  // namespace

LogBudget LogBoxBudget() {
  return {{log_box::kMaxLines, log_box::kMaxChars},
          {log_box::kTrimBatch, log_box::kTrimBatchChars}};
}

bool IsOverBudget(LogSize size, const LogBudget& budget) {
  return size.lines > budget.keep.lines + budget.batch.lines ||
         size.chars > budget.keep.chars + budget.batch.chars;
}

std::size_t OldestTextEnd(std::u16string_view text, const LogBudget& budget) {
  return OldestEnd(text, budget);
}

std::size_t OldestTextEnd(std::wstring_view text, const LogBudget& budget) {
  return OldestEnd(text, budget);
}

}  // namespace board
