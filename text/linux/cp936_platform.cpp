#include "text/cp936_platform.h"

#include <array>
#include <cstdio>

#include "text/allocation.h"
#include "text/linux/iconv_converter.h"

// glibc's "CP936" is the code page as Windows has it (0x80 is the euro
// sign). No //TRANSLIT or //IGNORE: what those give depends on the locale,
// and the replacements are made by the caller anyway.

namespace board::cp936_platform {
namespace {

constexpr char kCodePage[] = "CP936";
constexpr char kUtf16[] = "UTF-16LE";

// The conversion is a platform function the program cannot do without:
// "无法找到指定DLL库文件“%s”中的输出命令“%s”".
[[noreturn]] void ReportMissing(const char* to, const char* from) {
  char message[160];
  std::snprintf(message, sizeof message,
                "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8"
                "DLL\xBF\xE2\xCE\xC4\xBC\xFE\xA1\xB0%s\xA1\xB1\xD6\xD0\xB5\xC4"
                "\xCA\xE4\xB3\xF6\xC3\xFC\xC1\xEE\xA1\xB0%s->%s\xA1\xB1",
                "iconv", from, to);
  RaiseFatalError(message, 0, 0);
}

IconvConverter& Opened(IconvConverter& converter, const char* to,
                       const char* from) {
  if (!converter.IsOpen()) ReportMissing(to, from);
  return converter;
}

IconvConverter& Decoder() {
  thread_local IconvConverter converter(kUtf16, kCodePage);
  return Opened(converter, kUtf16, kCodePage);
}

IconvConverter& Encoder() {
  thread_local IconvConverter converter(kCodePage, kUtf16);
  return Opened(converter, kCodePage, kUtf16);
}

}  // namespace

std::optional<char16_t> DecodeCharacter(std::string_view character) {
  std::array<char, 8> out{};
  const IconvConverter::Step step = Decoder().Convert(character, out);
  if (step.stop != 0 || step.written != 2) return std::nullopt;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               static_cast<unsigned char>(out[1]) << 8);
}

Cp936Bytes EncodeUnit(char16_t unit) {
  const char in[] = {static_cast<char>(unit & 0xFF),
                     static_cast<char>(unit >> 8)};
  Cp936Bytes bytes;
  const IconvConverter::Step step = Encoder().Convert(
      std::string_view(in, 2), std::span(bytes.bytes.data(), 2));
  if (step.stop == 0) bytes.size = step.written;
  return bytes;
}

}  // namespace board::cp936_platform
