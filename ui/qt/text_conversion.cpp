/*
 * Converts between Text and QString through little-endian UTF-16 byte sequences, with code page
 * 936 as the encoding on the Text side.
 */
#include "ui/qt/text_conversion.h"

#include "text/byte_seq.h"
#include "text/encoding.h"

namespace board {
namespace {

constexpr int kCodePage936 = 936;

}  // namespace

QString TextToQString(const Text& text) {
  const ByteSeq units = TextToUtf16(text, kCodePage936);
  const unsigned char* bytes = units.Data();
  qsizetype count = 0;
  // Counts units up to the first zero unit or the last whole pair; e.g. the bytes 41 00 42 00 00
  // 00 give a count of 2.
  while (2 * static_cast<std::size_t>(count) + 1 < units.Size() &&
         (bytes[2 * count] | bytes[2 * count + 1]) != 0) {
    ++count;
  }
  QString result(count, Qt::Uninitialized);
  QChar* out = result.data();
  for (qsizetype i = 0; i < count; ++i) {
    out[i] =
        QChar(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  }
  return result;
}

Text QStringToText(const QString& string) {
  ByteSeq units;
  // One unit more than the string, so the final two bytes form the terminating zero unit.
  units.Resize(static_cast<std::size_t>(string.size() + 1) * 2);
  unsigned char* bytes = units.MutableData();
  for (qsizetype i = 0; i < string.size(); ++i) {
    const char16_t unit = string.at(i).unicode();
    bytes[2 * i] = static_cast<unsigned char>(unit & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
  }
  // The zero unit that ends the sequence is already there from Resize.
  return Utf16ToText(units, kCodePage936);
}

}  // namespace board
