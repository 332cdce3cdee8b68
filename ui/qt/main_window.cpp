/*
 * Builds the program's one window from MainForm and wires its parts together: the server, the
 * dragger, the keyboard rule, one widget per form control, request handling, the listen report and
 * the server notifier, in that order. Each control's widget is kept in controls_ under its
 * ControlId, so Control<> and the Window methods reach widgets by id, and a wrong class aborts.
 * Clicks run the form's commands on this window. The log box serves the server between the slices
 * of a long update.
 */
#include "ui/qt/main_window.h"

#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "net/message_server.h"
#include "ui/lifecycle.h"
#include "ui/listen_report.h"
#include "ui/qt/control_factory.h"
#include "ui/qt/keyboard_rule.h"
#include "ui/qt/log_box.h"
#include "ui/qt/minimize_window.h"
#include "ui/qt/page_container.h"
#include "ui/qt/picture_button.h"
#include "ui/qt/png_to_qimage.h"
#include "ui/qt/server_notifier.h"
#include "ui/qt/text_conversion.h"
#include "ui/qt/window_dragger.h"
#include "ui/request_handling.h"

namespace board {
namespace {

// A control is a Tab stop exactly when its id appears anywhere in the form's tab order.
bool IsTabStop(const Form& form, ControlId id) {
  return std::find(form.tabOrder.begin(), form.tabOrder.end(), id) !=
         form.tabOrder.end();
}

}  // namespace

MainWindow::MainWindow() : MainWindow(MessageStore()) {}

MainWindow::MainWindow(MessageStore store)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint |
                           Qt::WindowMinimizeButtonHint),
      store_(std::move(store)) {
  const Form& form = MainForm();
  setObjectName(TextToQString(form.name));
  setWindowTitle(TextToQString(form.title));
  setWindowIcon(QIcon(QPixmap::fromImage(PngToQImageWithAlpha(form.icon()))));
  setFixedSize(form.size.width, form.size.height);
  // 服务器1 has no surface; it listens as soon as it exists.
  server_ = std::make_unique<MessageServer>();
  dragger_ = std::make_unique<WindowDragger>(*this);
  keyboardRule_ = std::make_unique<KeyboardRule>(*this);
  // Request handling is made only once every control exists, and is given the server, this window
  // and the store.
  BuildControls(form);
  requests_ = std::make_unique<RequestHandling>(*server_, *this, store_);
  // The server tried its port before the log existed.
  ReportListenFailure(*this);
  notifier_ = std::make_unique<ServerNotifier>(*server_);
}

// The server goes first, closing every connection while the log box it
// writes to still exists; the controls follow with the QWidget base.
MainWindow::~MainWindow() {
  notifier_.reset();
  requests_.reset();
  server_.reset();
}

void MainWindow::BuildControls(const Form& form) {
  // The window itself fills the MainWindow slot, so controls whose parent is the window find it in
  // controls_ like any other parent.
  controls_[IndexOf(ControlId::MainWindow)] = this;
  // ParentsFirst matters: Realise looks up the parent's entry in controls_, which must already be
  // filled and non-null.
  for (const ControlId id : form.ParentsFirst())
    Realise(form, form.Control(id));
  SetStacking(form);
  SetTabOrder(form);
}

void MainWindow::Realise(const Form& form, const FormControl& control) {
  QWidget* widget = MakeControl(control, *controls_[IndexOf(control.parent)],
                                IsTabStop(form, control.id));
  controls_[IndexOf(control.id)] = widget;
  // The server gets no widget; its slot stays null, so Control on its id aborts.
  if (widget == nullptr) return;
  if (MovesWindow(control.kind)) dragger_->Watch(*widget);
  if (control.click != nullptr) BindClick(*widget, control.click);
  if (auto* log = dynamic_cast<LogBox*>(widget)) {
    // While a long log update goes in, the clients are served between its
    // slices instead of waiting for all of it.
    log->SetWorkBetweenSlices([this] {
      // The destructor resets server_ before the widgets go, so the work checks it first.
      if (server_) server_->HandleReadiness();
    });
  }
}

void MainWindow::BindClick(QWidget& widget, Command command) {
  // The command is copied into the closure and is given this window each time it runs.
  const auto run = [this, command] { command(*this); };
  // Picture buttons take the handler directly and push buttons through their clicked signal; any
  // other widget gets no click.
  if (auto* pictureButton = dynamic_cast<PictureButton*>(&widget)) {
    pictureButton->SetClickHandler(run);
  } else if (auto* pushButton = qobject_cast<QPushButton*>(&widget)) {
    QObject::connect(pushButton, &QPushButton::clicked, this, run);
  }
}

// Qt draws later siblings above earlier ones; raising puts one on top.
void MainWindow::SetStacking(const Form& form) {
  // Rows come bottom first, so each raise lifts a widget above those before it and the last row
  // ends topmost.
  for (const FormControl& row : form.BottomUp()) {
    if (QWidget* widget = controls_[IndexOf(row.id)]) widget->raise();
  }
}

void MainWindow::SetTabOrder(const Form& form) {
  // Links each neighbouring pair; with one stop no pair is linked.
  for (std::size_t i = 1; i < form.tabOrder.size(); ++i) {
    QWidget::setTabOrder(&Control(form.tabOrder[i - 1]),
                         &Control(form.tabOrder[i]));
  }
  // The first stop takes the focus, so tabOrder must not be empty here.
  Control(form.tabOrder.front()).setFocus();
}

WId MainWindow::NativeHandle() { return winId(); }

Text MainWindow::ReadText(ControlId box) const {
  return QStringToText(Control<QLineEdit>(box).text());
}

void MainWindow::AppendText(ControlId box, const Text& text) {
  Control<LogBox>(box).AppendText(text);
}

void MainWindow::SetNormalPicture(ControlId button, const ByteSeq& picture) {
  Control<PictureButton>(button).SetPicture(PictureButton::Slot::Normal,
                                            picture);
}

void MainWindow::SetCurrentPage(ControlId container, int index) {
  Control<PageContainer>(container).SetCurrentPage(index);
}

// Minimises the window through its native handle; the window stays alive.
bool MainWindow::CloseWindow() { return board::CloseWindow(NativeHandle()); }

void MainWindow::EndProgram(int exitCode) { board::EndProgram(exitCode); }

MessageServer& MainWindow::Server() { return *server_; }

}  // namespace board
