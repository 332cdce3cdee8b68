#include "text/encoding.h"

#include "text/cp936_codec.h"
#include "text/utf16_units.h"
#include "text/utf8_codec.h"

namespace board {
namespace {

constexpr int kUtf8CodePage = 65001;

}  // namespace

// The result is sized for what the conversion needs, not by a reading in
// another code page, so no input is ever cut short.
ByteSeq TextToUtf16(const Text& text, std::optional<int> codePage) {
  ByteSeq units;
  if (codePage.value_or(kUtf8CodePage) == kUtf8CodePage) {
    AppendUtf8AsUtf16(text.View(), units);
  } else {
    AppendCp936AsUtf16(text.View(), units);
  }
  utf16::AppendUnit(units, 0);
  return units;
}

Text Utf16ToText(const ByteSeq& units, std::optional<int> codePage) {
  const std::size_t count = utf16::CountUpToZero(units);
  ByteSeq bytes;
  if (codePage.value_or(0) == kUtf8CodePage) {
    AppendUtf16AsUtf8(units, count, bytes);
  } else {
    AppendUtf16AsCp936(units, count, bytes);
  }
  return Text(bytes.View());
}

}  // namespace board
