/*
 * Turns one FormControl description into a Qt widget under a given parent. Place creates the
 * widget as a child of parent and applies the shared fields (name, geometry, the font when one is
 * named, the disabled state); a maker for each kind then adds its text, alignment, style sheet,
 * pictures or focus policy. MakeControl picks the maker by kind. A Server control yields no
 * widget, and a Page yields a new page of the container it is given.
 */
#include "ui/qt/control_factory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "ui/picture_button_states.h"
#include "ui/qt/control_styles.h"
#include "ui/qt/fonts.h"
#include "ui/qt/log_box.h"
#include "ui/qt/page_container.h"
#include "ui/qt/picture_box.h"
#include "ui/qt/picture_button.h"
#include "ui/qt/text_conversion.h"

namespace board {
namespace {

// The Colour value is taken as a QRgb.
QColor QtColour(Colour colour) { return QColor(static_cast<QRgb>(colour)); }

// Every alignment other than Centre gives left, vertically centred.
Qt::Alignment QtAlignment(Align align) {
  return align == Align::Centre ? Qt::Alignment(Qt::AlignCenter)
                                : Qt::AlignLeft | Qt::AlignVCenter;
}

// Extra arguments go to the widget's constructor after the parent; a control that is enabled or
// has no font family leaves Qt's defaults in place.
template <class Widget, class... Args>
Widget* Place(const FormControl& control, QWidget& parent, Args&&... args) {
  auto* widget = new Widget(&parent, std::forward<Args>(args)...);
  widget->setObjectName(TextToQString(control.name));
  const Rect& rect = control.rect;
  widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
  if (control.font.family != nullptr) widget->setFont(QtFont(control.font));
  if (!control.enabled) widget->setEnabled(false);
  return widget;
}

// With tabStop false the edit takes no focus at all, neither by Tab nor by click.
QWidget* MakeOneLineEdit(const FormControl& control, QWidget& parent,
                         bool tabStop) {
  auto* edit = Place<QLineEdit>(control, parent);
  // No length limit of its own (Qt's default stops at 32767 characters).
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setText(TextToQString(control.text));
  edit->setAlignment(QtAlignment(control.align));
  edit->setStyleSheet(OneLineEditStyle(control));
  if (!tabStop) edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

// Multi-line edits are made as LogBox widgets.
QWidget* MakeMultiLineEdit(const FormControl& control, QWidget& parent,
                           bool tabStop) {
  auto* log = Place<LogBox>(control, parent);
  log->setStyleSheet(MultiLineEditStyle(control));
  if (!tabStop) log->setFocusPolicy(Qt::NoFocus);
  return log;
}

QWidget* MakeLabel(const FormControl& control, QWidget& parent) {
  auto* label = Place<QLabel>(control, parent);
  label->setText(TextToQString(control.text));
  label->setAlignment(QtAlignment(control.align));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setStyleSheet(LabelStyle(control));
  return label;
}

// Not a Tab stop, it still takes the focus when clicked, and shows it.
QWidget* MakePushButton(const FormControl& control, QWidget& parent,
                        bool tabStop) {
  auto* button = Place<QPushButton>(control, parent);
  button->setText(TextToQString(control.text));
  button->setStyleSheet(PushButtonStyle(control));
  if (!tabStop) button->setFocusPolicy(Qt::ClickFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Cursors other than Arrow and Hand keep Qt's default; ForEachPicture hands over each slot's PNG
// bytes.
QWidget* MakePictureButton(const FormControl& control, QWidget& parent) {
  auto* button = Place<PictureButton>(control, parent);
  if (control.cursor == Cursor::Arrow) button->setCursor(Qt::ArrowCursor);
  if (control.cursor == Cursor::Hand) button->setCursor(Qt::PointingHandCursor);
  ForEachPicture(control, [&](PictureButton::Slot slot, const ByteSeq& png) {
    button->SetPicture(slot, png);
  });
  return button;
}

// Only pictures[0] is used; when it is empty, SetPicture is not called and the box keeps only its
// background colour.
QWidget* MakePictureBox(const FormControl& control, QWidget& parent) {
  auto* box = Place<PictureBox>(control, parent, QtColour(control.background));
  if (const Picture picture = control.pictures[0]) box->SetPicture(picture());
  return box;
}

QWidget* MakePageContainer(const FormControl& control, QWidget& parent) {
  auto* pages =
      Place<PageContainer>(control, parent, QtColour(control.background));
  // A press on the empty area is the container's, never a drag of the
  // window beneath.
  pages->setAttribute(Qt::WA_NoMousePropagation);
  return pages;
}

// The container must be a PageContainer: the reference dynamic_cast throws std::bad_cast for any
// other widget. The new page belongs to the container.
QWidget* MakePage(const FormControl& control, QWidget& container) {
  return dynamic_cast<PageContainer&>(container).AddPage(
      TextToQString(control.text));
}

}  // namespace

// Callers get nullptr for Server controls and for any kind value outside the listed ones, and must
// check for it before using the widget.
QWidget* MakeControl(const FormControl& control, QWidget& parent,
                     bool tabStop) {
  switch (control.kind) {
    case ControlKind::OneLineEdit:
      return MakeOneLineEdit(control, parent, tabStop);
    case ControlKind::MultiLineEdit:
      return MakeMultiLineEdit(control, parent, tabStop);
    case ControlKind::Label:
      return MakeLabel(control, parent);
    case ControlKind::PushButton:
      return MakePushButton(control, parent, tabStop);
    case ControlKind::PictureButton:
      return MakePictureButton(control, parent);
    case ControlKind::PictureBox:
      return MakePictureBox(control, parent);
    case ControlKind::PageContainer:
      return MakePageContainer(control, parent);
    case ControlKind::Page:
      return MakePage(control, parent);
    case ControlKind::Server:
      return nullptr;
  }
  return nullptr;
}

}  // namespace board
