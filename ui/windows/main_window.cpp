#include "ui/windows/main_window.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "net/message_server.h"
#include "ui/centring.h"
#include "ui/lifecycle.h"
#include "ui/request_handling.h"
#include "ui/windows/drag_rule.h"
#include "ui/windows/edit_box.h"
#include "ui/windows/fonts.h"
#include "ui/windows/keyboard_rule.h"
#include "ui/windows/log_box.h"
#include "ui/windows/picture_button.h"
#include "ui/windows/program_icon.h"
#include "ui/windows/push_button.h"
#include "ui/windows/surface.h"
#include "ui/windows/wide_text.h"

namespace board {
namespace {

// The main window's timer.
constexpr UINT_PTR kLogFlushTimer = 1;

// A control's child window id: never 0, which some system calls read as
// "none".
int ChildId(ControlId id) { return IndexOf(id) + 1; }

std::unique_ptr<PictureButton> MakePictureButton(const FormControl& control,
                                                 std::function<void()> click) {
  auto button = std::make_unique<PictureButton>(control.cursor, click);
  for (int slot = 0; slot < PictureButtonStates::kSlotCount; ++slot) {
    if (const Picture picture = control.pictures[slot]) {
      button->SetPicture(static_cast<PictureButton::Slot>(slot), picture());
    }
  }
  return button;
}

// A picture box shows its first picture; labels and the page container have
// none.
std::unique_ptr<Surface> MakeSurface(const FormControl& control,
                                     ControlColours& colours) {
  auto surface = std::make_unique<Surface>(control, colours);
  if (control.pictures[0] != nullptr) {
    surface->SetPicture(DecodeBitmapPicture(control.pictures[0]()));
  }
  return surface;
}

}  // namespace

MainWindow::MainWindow() : MainWindow(MessageStore()) {}

MainWindow::MainWindow(MessageStore store)
    : form_(MainForm()), store_(std::move(store)), colours_(form_, controls_) {}

// The server goes first; the controls follow with the window.
MainWindow::~MainWindow() {
  StopServing();
  if (Hwnd() != nullptr) ::DestroyWindow(Hwnd());
}

bool MainWindow::Build() {
  if (!CreateFrame()) return false;
  // 服务器1 has no surface; it listens as soon as it exists.
  server_ = std::make_unique<MessageServer>();
  // Its readiness comes as messages, which the system's own loops (menus,
  // scroll-bar tracking, moving, message boxes) dispatch as well as ours.
  server_->HandleReadinessItself();
  for (const ControlId id : form_.ParentsFirst()) {
    if (!Realise(form_.Control(id))) return false;
  }
  SetStacking();
  requests_ = std::make_unique<RequestHandling>(*server_, *this, store_);
  return true;
}

bool MainWindow::CreateFrame() {
  const DWORD style = WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!Create(nullptr, WideFromText(form_.title).c_str(), style,
              WS_EX_APPWINDOW, {0, 0, form_.size.width, form_.size.height},
              0)) {
    return false;
  }
  controls_.Set(ControlId::MainWindow, Hwnd());
  SetIcons();
  return true;
}

void MainWindow::SetIcons() {
  bigIcon_ = IconFromPng(form_.icon(), ::GetSystemMetrics(SM_CXICON));
  smallIcon_ = IconFromPng(form_.icon(), ::GetSystemMetrics(SM_CXSMICON));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(bigIcon_.Get()));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(smallIcon_.Get()));
}

// Pages and the server have no window; every other control gets one, with
// its font.
bool MainWindow::Realise(const FormControl& control) {
  if (control.kind == ControlKind::Server ||
      control.kind == ControlKind::Page) {
    return true;
  }
  HWND parent = ParentHwnd(control.parent);
  HWND hwnd = control.kind == ControlKind::OneLineEdit ||
                      control.kind == ControlKind::MultiLineEdit
                  ? CreateEdit(control, parent)
                  : CreateDrawnWindow(control, parent);
  if (hwnd == nullptr) return false;
  controls_.Set(control.id, hwnd);
  UniqueFont& font = fonts_[IndexOf(control.id)];
  font = CreateFormFont(control.font);
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  return true;
}

HWND MainWindow::CreateDrawnWindow(const FormControl& control, HWND parent) {
  ControlWindow& drawn = CreateDrawn(control);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                      WS_CLIPCHILDREN | (control.enabled ? 0 : WS_DISABLED);
  const std::wstring text = WideFromText(control.text ? control.text : "");
  if (!drawn.Create(parent, text.c_str(), style, 0, control.rect,
                    ChildId(control.id))) {
    return nullptr;
  }
  return drawn.Hwnd();
}

HWND MainWindow::CreateEdit(const FormControl& control, HWND parent) {
  HWND edit = CreateEditBox(control, parent, ChildId(control.id));
  if (edit != nullptr && control.kind == ControlKind::MultiLineEdit) {
    log_ = std::make_unique<LogBox>(edit, Hwnd(), kLogFlushTimer);
  }
  return edit;
}

// The object that draws a control of one of the kinds drawn here; it is
// kept for the life of the window.
ControlWindow& MainWindow::CreateDrawn(const FormControl& control) {
  const auto click = [this, command = control.click] {
    if (command != nullptr) command(*this);
  };
  std::unique_ptr<ControlWindow> drawn;
  if (control.kind == ControlKind::PictureButton) {
    auto button = MakePictureButton(control, click);
    pictureButtons_[IndexOf(control.id)] = button.get();
    drawn = std::move(button);
  } else if (control.kind == ControlKind::PushButton) {
    drawn = std::make_unique<PushButton>(control, click);
  } else {
    drawn = MakeSurface(control, colours_);
  }
  drawn_.push_back(std::move(drawn));
  return *drawn_.back();
}

// The controls of a page lie directly on the page container: a page has no
// window of its own, only its controls are shown or hidden.
HWND MainWindow::ParentHwnd(ControlId parent) const {
  if (parent != ControlId::MainWindow &&
      form_.Control(parent).kind == ControlKind::Page) {
    return controls_.Of(form_.Control(parent).parent);
  }
  return controls_.Of(parent);
}

// Each control goes to the top of its siblings, from the bottom of the list
// up, so that the first one listed ends on top.
void MainWindow::SetStacking() {
  for (auto row = form_.controls.rbegin(); row != form_.controls.rend();
       ++row) {
    if (HWND hwnd = controls_.Of(row->id)) {
      ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void MainWindow::ShowCentred() {
  const Rect screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                       ::GetSystemMetrics(SM_CYSCREEN)};
  const Point topLeft = CentredTopLeft(screen, form_.size);
  ::SetWindowPos(Hwnd(), nullptr, topLeft.x, topLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(Hwnd(), SW_SHOW);
  ::SetForegroundWindow(Hwnd());
  ::SetFocus(controls_.Of(form_.tabOrder.front()));
}

bool MainWindow::PreHandle(const MSG& message) {
  return ApplyDragRule(message, form_, controls_) ||
         ApplyKeyboardRule(message, form_, controls_);
}

Text MainWindow::ReadText(ControlId box) const {
  HWND hwnd = controls_.Of(box);
  const int length = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(hwnd, text.data(), length + 1)));
  return TextFromWide(text);
}

void MainWindow::AppendText(ControlId box, const Text& text) {
  // The log box is the only box that grows.
  if (box != ControlId::编辑框8 || !log_) std::abort();
  log_->AppendText(text);
}

void MainWindow::SetNormalPicture(ControlId button, const ByteSeq& picture) {
  PictureButton* pictureButton = pictureButtons_[IndexOf(button)];
  if (pictureButton == nullptr) std::abort();
  pictureButton->SetPicture(PictureButton::Slot::Normal, picture);
}

void MainWindow::SetCurrentPage(ControlId container, int index) {
  std::vector<ControlId> pages;
  for (const FormControl& row : form_.controls) {
    if (row.parent == container && row.kind == ControlKind::Page) {
      pages.push_back(row.id);
    }
  }
  if (pages.empty()) return;
  const int current = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const int show = static_cast<int>(page) == current ? SW_SHOW : SW_HIDE;
    for (const FormControl& row : form_.controls) {
      HWND hwnd = controls_.Of(row.id);
      if (row.parent == pages[page] && hwnd != nullptr)
        ::ShowWindow(hwnd, show);
    }
  }
  // What the log gathered while it was hidden.
  if (log_) log_->Flush();
}

bool MainWindow::CloseWindow() { return ::CloseWindow(NativeHandle()) != 0; }

void MainWindow::EndProgram(int exitCode) { board::EndProgram(exitCode); }

MessageServer& MainWindow::Server() { return *server_; }

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_ACTIVATE:
      KeepFocusAcrossActivation(wParam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush = colours_.Prepare(reinterpret_cast<HWND>(lParam),
                                          reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_CLOSE:
      // Before the window is destroyed, which hides it first: that may take
      // a while (Wine, with no window manager to answer, waits two seconds),
      // and the port is to be free as soon as the user has closed it.
      StopServing();
      break;
    case WM_DESTROY:
      StopServing();
      ::PostQuitMessage(0);
      return 0;
  }
  return Default(message, wParam, lParam);
}

void MainWindow::OnTimer(UINT_PTR timer) {
  if (timer == kLogFlushTimer && log_) log_->Flush();
}

// The system gives a window that becomes active no focus of its own: the
// control that had it when the window was left gets it back.
void MainWindow::KeepFocusAcrossActivation(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    focusWhileInactive_ = ::IsChild(Hwnd(), focus) ? focus : nullptr;
  } else if (focusWhileInactive_ != nullptr &&
             ::IsWindow(focusWhileInactive_)) {
    ::SetFocus(focusWhileInactive_);
  }
}

// Every connection is closed, then the listener. The request handling goes
// before the server it is bound to, the log box after it, while the edit
// control it writes to still exists.
void MainWindow::StopServing() {
  requests_.reset();
  server_.reset();
  log_.reset();
}

}  // namespace board
