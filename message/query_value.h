#pragma once

// Taking the published value out of a request line and decoding it. The
// conversions between Text and UTF-16 that the decoding is made of belong to
// the text layer, which every platform's window also uses; this header brings
// them along, as they are part of the same interface.

#include <optional>

#include "text/encoding.h"
#include "text/text.h"

namespace board {

// The bytes of source strictly between the first startMarker (at or after
// startPosition) and the next endMarker; "#引号" in a marker stands for '"'.
Text ExtractBetween(const Text& source, const Text& startMarker,
                    const Text& endMarker,
                    std::optional<int> startPosition = std::nullopt,
                    std::optional<bool> ignoreCase = std::nullopt);
// Decodes every "%" with the two bytes after it (a byte that is no hex digit
// counts as -2, a missing one as 0; a zero code adds nothing); with fromUtf8,
// the result is then read as UTF-8 and written in code page 936.
Text PercentDecode(const Text& encoded,
                   std::optional<bool> fromUtf8 = std::nullopt);
// text read as UTF-8 and written in code page 936.
Text Utf8ToCp936(const Text& text);

}  // namespace board
