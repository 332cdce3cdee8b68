#include "ui/qt/control_styles.h"

namespace board {
namespace {

QString Hex(Colour colour) {
  return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
}

// A thin single-line border is one grey pixel, as a plain bordered edit box
// has.
QString BorderOf(const FormControl& control) {
  return control.border == Border::Thin ? QStringLiteral("1px solid #7A7A7A")
                                        : QStringLiteral("none");
}

}  // namespace

// No padding: the text sits where a plain edit box of this size puts it.
// Disabled boxes keep their colours instead of being greyed.
QString OneLineEditStyle(const FormControl& control) {
  return QStringLiteral(
             "QLineEdit { border: %1; background: %2; color: %3;"
             " padding: 0px; }")
      .arg(BorderOf(control), Hex(control.background), Hex(control.textColour));
}

QString MultiLineEditStyle(const FormControl& control) {
  return QStringLiteral(
             "QPlainTextEdit { border: %1; background: %2; color: %3; }")
      .arg(BorderOf(control), Hex(control.background), Hex(control.textColour));
}

QString LabelStyle(const FormControl& control) {
  return QStringLiteral("QLabel { color: %1; background: %2; }")
      .arg(Hex(control.textColour), Hex(control.background));
}

// A raised face that sinks while pressed; the focus colour gives way to the
// hover colour while the mouse is over it.
QString PushButtonStyle(const FormControl& control) {
  return QStringLiteral(
             "QPushButton { color: %1; background: %2;"
             " border: 2px outset #A0A0A0; }"
             "QPushButton:focus { background: %3; }"
             "QPushButton:hover { background: %4; }"
             "QPushButton:pressed { border-style: inset; }")
      .arg(Hex(control.textColour), Hex(control.background),
           Hex(control.focusBackground), Hex(control.hoverBackground));
}

}  // namespace board
