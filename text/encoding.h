#pragma once

// The conversions between Text and UTF-16 units, which are held low byte first
// in a ByteSeq. Code page 65001 is UTF-8; 936, 0 and any other number are code
// page 936, the one code page a Text is ever in. Code page 0 stands for the
// system's ANSI code page elsewhere, but a Text means the same bytes on every
// system, so it is code page 936 here, whatever the system's is. Nothing is
// ever cut: the result is as long as the conversion needs.

#include <optional>

#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// The units of text followed by one zero unit; code page 65001 when left out.
// Reading UTF-8, each maximal ill-formed subsequence becomes one U+FFFD;
// reading code page 936, each byte or pair of bytes that the code page does
// not define becomes one U+FFFD (a lead byte 81..FE with a byte of the trail
// range 40..FE after it counts as one pair).
ByteSeq TextToUtf16(const Text& text,
                    std::optional<int> codePage = std::nullopt);

// The units up to the first zero unit (an odd last byte is ignored) as Text;
// code page 936 when left out. Writing code page 936, a character that it
// lacks becomes one "?" per unit ("??" for a character beyond U+FFFF, "?" for
// an unpaired surrogate); writing UTF-8, an unpaired surrogate becomes U+FFFD.
Text Utf16ToText(const ByteSeq& units,
                 std::optional<int> codePage = std::nullopt);

}  // namespace board
