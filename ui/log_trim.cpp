/*
 * Counts the line ends, then steps find past one line end for each line to drop, lines minus
 * keepLines of them, returning the offset after the last one.
 */
#include "ui/log_trim.h"

#include <algorithm>

namespace board {

std::size_t OldestLinesEnd(std::wstring_view text, int keepLines, int batch) {
  const auto lines = std::count(text.begin(), text.end(), L'\n');
  if (lines <= keepLines + batch) return 0;
  std::size_t end = 0;
  for (auto dropped = lines - keepLines; dropped > 0; --dropped) {
    end = text.find(L'\n', end) + 1;
  }
  return end;
}

}  // namespace board
