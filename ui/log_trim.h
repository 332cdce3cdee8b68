#pragma once

#include <cstddef>
#include <string_view>

namespace board {

// Where the oldest lines of a log's text end when they are to go: once the
// text holds more than keepLines + batch line ends ('\n'), the offset just
// after the line end that leaves keepLines of them, so that cutting the text
// before it keeps the newest keepLines lines. 0 while nothing is to go, so
// that a removal comes once per batch lines and its cost is shared by them.
std::size_t OldestLinesEnd(std::wstring_view text, int keepLines, int batch);

}  // namespace board
