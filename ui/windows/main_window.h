#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "message/message_store.h"
#include "ui/form.h"
#include "ui/window.h"
#include "ui/windows/control_colours.h"
#include "ui/windows/control_handles.h"
#include "ui/windows/control_window.h"
#include "ui/windows/gdi_handles.h"

namespace board {

class LogBox;
class MessageServer;
class PictureButton;
class RequestHandling;

// The program's one window, built on the system's own windows from the form:
// frameless, 360 x 520 at 96 DPI and as much larger as the display's DPI is,
// with a taskbar button and the minimise capability, the usage page and the log
// page, the port box and the server. Build makes it hidden; the server listens
// from then on, until the window is destroyed.
class MainWindow : public ControlWindow, public Window {
 public:
  // The message store lies beside the run directory.
  MainWindow();
  explicit MainWindow(MessageStore store);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // False when the window or one of its controls could not be made.
  bool Build();
  // Centred on the screen, shown, made active, the focus on the first Tab
  // stop.
  void ShowCentred();

  HWND NativeHandle() const { return Hwnd(); }
  HWND ControlHwnd(ControlId id) const { return controls_.Of(id); }
  // The server while the window exists; null once it has been destroyed.
  MessageServer* LiveServer() { return server_.get(); }
  // The window's look at a message before it is delivered: the dragging and
  // keyboard rules. True when the message is used up.
  bool PreHandle(const MSG& message);

  Text ReadText(ControlId box) const override;
  void AppendText(ControlId box, const Text& text) override;
  void SetNormalPicture(ControlId button, const ByteSeq& picture) override;
  void SetCurrentPage(ControlId container, int index) override;
  bool CloseWindow() override;
  [[noreturn]] void EndProgram(int exitCode) override;
  MessageServer& Server() override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CreateFrame();
  void SetIcons();
  bool Realise(const FormControl& control);
  std::function<void()> ClickOf(const FormControl& control);
  HWND CreateEdit(const FormControl& control, HWND parent);
  HWND CreatePictureButton(const FormControl& control, HWND parent);
  HWND CreateDrawnWindow(const FormControl& control, HWND parent,
                         std::unique_ptr<ControlWindow> drawn);
  HWND ParentHwnd(ControlId parent) const;
  void SetStacking();
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnTimer(UINT_PTR timer);
  void KeepFocusAcrossActivation(WPARAM wParam);
  void StopServing();

  const Form& form_;
  // The display's DPI, for which every place, size, font and picture of
  // the form (in 96-DPI pixels) is made.
  DisplayScale scale_;
  MessageStore store_;
  std::unique_ptr<MessageServer> server_;
  std::unique_ptr<RequestHandling> requests_;
  ControlHandles controls_;
  ControlColours colours_;
  std::vector<std::unique_ptr<ControlWindow>> drawn_;
  std::array<PictureButton*, kControlIdCount> pictureButtons_ = {};
  std::array<UniqueFont, kControlIdCount> fonts_;
  std::unique_ptr<LogBox> log_;
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;
  HWND focusWhileInactive_ = nullptr;
};

}  // namespace board
