#include "ui/qt/fonts.h"

#include <string_view>

#include "ui/qt/text_conversion.h"

namespace board {
namespace {

QString FamilyServing(std::string_view family) {
  if (family == "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA") {  // 微软雅黑
    return QStringLiteral("WenQuanYi Micro Hei");
  }
  if (family == "\xCB\xCE\xCC\xE5") {  // 宋体
    return QStringLiteral("AR PL UMing CN");
  }
  return TextToQString(Text(family));
}

}  // namespace

QFont QtFont(const Font& font) {
  QFont result(FamilyServing(font.family));
  result.setPixelSize(font.height);
  result.setWeight(static_cast<QFont::Weight>(font.weight));
  // Keeps Qt from substituting a Latin face for the Chinese one when the
  // family is missing; the CJK fallback of fontconfig is used instead.
  result.setStyleHint(QFont::SansSerif);
  return result;
}

}  // namespace board
