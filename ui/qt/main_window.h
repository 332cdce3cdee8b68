#pragma once

#include <QWidget>
#include <array>
#include <cstdlib>
#include <memory>

#include "message/message_store.h"
#include "ui/control_id.h"
#include "ui/form.h"
#include "ui/window.h"

namespace board {

class KeyboardRule;
class MessageServer;
class RequestHandling;
class ServerNotifier;
class WindowDragger;

// The program's one window, built with Qt widgets from the form: frameless,
// 360 x 520, with the usage page and the log page, the port box and the
// server. It is created hidden; the server listens from the moment the
// window exists. Controls carry their names as object names ("编辑框9",
// "关闭", ...).
class MainWindow : public QWidget, public Window {
 public:
  // The message store lies beside the run directory.
  MainWindow();
  explicit MainWindow(MessageStore store);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The widget of a control, as the class that realises its kind: QLineEdit,
  // LogBox, QLabel, QPushButton, PictureButton, PictureBox, PageContainer.
  template <class Widget = QWidget>
  Widget& Control(ControlId id) const {
    auto* widget = dynamic_cast<Widget*>(controls_[IndexOf(id)]);
    if (widget == nullptr) std::abort();
    return *widget;
  }

  // The platform's handle of the window.
  WId NativeHandle();

  Text ReadText(ControlId box) const override;
  void AppendText(ControlId box, const Text& text) override;
  void SetNormalPicture(ControlId button, const ByteSeq& picture) override;
  void SetCurrentPage(ControlId container, int index) override;
  bool CloseWindow() override;
  [[noreturn]] void EndProgram(int exitCode) override;
  MessageServer& Server() override;

 private:
  void BuildControls(const Form& form);
  void Realise(const Form& form, const FormControl& control);
  void BindClick(QWidget& widget, Command command);
  void SetStacking(const Form& form);
  void SetTabOrder(const Form& form);

  MessageStore store_;
  std::unique_ptr<MessageServer> server_;
  std::unique_ptr<RequestHandling> requests_;
  std::unique_ptr<ServerNotifier> notifier_;
  std::unique_ptr<WindowDragger> dragger_;
  std::unique_ptr<KeyboardRule> keyboardRule_;
  // Owned by their parents, as Qt widgets are; null for the server.
  std::array<QWidget*, kControlIdCount> controls_ = {};
};

}  // namespace board
