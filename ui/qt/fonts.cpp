#include "ui/qt/fonts.h"

#include <string_view>

#include "ui/qt/text_conversion.h"
#include "ui/window_literals.h"

namespace board {
namespace {

QString FamilyServing(std::string_view family) {
  if (family == window_literals::kYaheiFamily) {
    return QStringLiteral("WenQuanYi Micro Hei");
  }
  if (family == window_literals::kSongFamily) {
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
