#include <QApplication>
#include <QMessageBox>

#include "ui/lifecycle.h"
#include "ui/qt/text_conversion.h"

namespace board {
namespace {

// A report may come before the program made its application object (or
// after it is gone); the box needs one.
void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "message-board";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the process ends right after the box.
  static QApplication application(argc, argv);
}

}  // namespace

void ShowFatalErrorBox(const Text& caption, const Text& text) {
  EnsureApplication();
  QMessageBox box(QMessageBox::Critical, TextToQString(caption),
                  TextToQString(text), QMessageBox::Ok, nullptr);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace board
