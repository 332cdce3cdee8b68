#include "ui/windows/main_window.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "net/message_server.h"
#include "ui/centring.h"
#include "ui/lifecycle.h"
#include "ui/listen_report.h"
#include "ui/request_handling.h"
#include "ui/windows/display_dpi.h"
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
#include "ui/windows/window_text.h"

namespace board {
namespace {

// The main window's timers.
constexpr UINT_PTR kLogFlushTimer = 1;
constexpr UINT_PTR kServeTimer = 2;

// While the system runs a loop of its own (moving the window, a menu), the
// program's loop does not turn and the clients would wait; this timer, which
// those loops do deliver, serves them meanwhile.
constexpr UINT kServeIntervalMs = USER_TIMER_MINIMUM;

// A control's child window id: never 0, which some system calls read as
// "none".
int ChildId(ControlId id) { return IndexOf(id) + 1; }

std::unique_ptr<PictureButton> MakePictureButton(const FormControl& control,
                                                 const DisplayScale& scale,
                                                 std::function<void()> click) {
  auto button = std::make_unique<PictureButton>(control.cursor, click);
  button->SetScale(scale);
  ForEachPicture(control, [&](PictureButton::Slot slot, const ByteSeq& png) {
    button->SetPicture(slot, png);
  });
  return button;
}

// A picture box shows its first picture; labels and the page container have
// none.
std::unique_ptr<Surface> MakeSurface(const FormControl& control,
                                     const DisplayScale& scale,
                                     ControlColours& colours) {
  auto surface = std::make_unique<Surface>(control, colours);
  surface->SetScale(scale);
  return surface;
}

// The size the system asks of an icon (SM_CXICON, SM_CXSMICON), which it
// gives for the system DPI, for a monitor of dpi.
int IconSide(int metric, int dpi) {
  const int side = ::GetSystemMetrics(metric);
  const int systemDpi = SystemDpi();
  return systemDpi > 0 ? ::MulDiv(side, dpi, systemDpi) : side;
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
  for (const ControlId id : form_.ParentsFirst()) {
    if (!Realise(form_.Control(id))) return false;
  }
  SetStacking();
  requests_ = std::make_unique<RequestHandling>(*server_, *this, store_);
  // The server tried its port before the log existed.
  ReportListenFailure(*this);
  return true;
}

// Made at the system DPI, then, if the monitor it is on has another (a
// program aware of each monitor's DPI, on Windows 10), sized for that one
// before its controls are made.
bool MainWindow::CreateFrame() {
  const DWORD style = WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN;
  scale_ = DisplayScale(SystemDpi());
  const Size size = scale_.Of(form_.size);
  if (!Create(nullptr, WideFromText(form_.title).c_str(), style,
              WS_EX_APPWINDOW, {0, 0, size.width, size.height}, 0)) {
    return false;
  }
  controls_.Set(ControlId::MainWindow, Hwnd());
  if (const int dpi = DpiOfWindow(Hwnd()); dpi != scale_.Dpi()) {
    scale_ = DisplayScale(dpi);
    const Size monitorSize = scale_.Of(form_.size);
    ::SetWindowPos(Hwnd(), nullptr, 0, 0, monitorSize.width, monitorSize.height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetIcons();
  return true;
}

// The old icons, on a change of DPI, go once the window has the new ones.
void MainWindow::SetIcons() {
  UniqueIcon big = IconFromPng(form_.icon(), IconSide(SM_CXICON, scale_.Dpi()));
  UniqueIcon little =
      IconFromPng(form_.icon(), IconSide(SM_CXSMICON, scale_.Dpi()));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(big.Get()));
  ::SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(little.Get()));
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(little);
}

// Each kind of control is made here, and the switch names every kind, so
// that a new kind cannot become a plain surface unnoticed. Pages and the
// server have no window; every other control gets one, with its font.
bool MainWindow::Realise(const FormControl& control) {
  const HWND parent = ParentHwnd(control.parent);
  HWND hwnd = nullptr;
  switch (control.kind) {
    case ControlKind::Page:
    case ControlKind::Server:
      return true;
    case ControlKind::OneLineEdit:
    case ControlKind::MultiLineEdit:
      hwnd = CreateEdit(control, parent);
      break;
    case ControlKind::PushButton:
      hwnd = CreateDrawnWindow(
          control, parent,
          std::make_unique<PushButton>(control, ClickOf(control)));
      break;
    case ControlKind::PictureButton:
      hwnd = CreatePictureButton(control, parent);
      break;
    case ControlKind::Label:
    case ControlKind::PictureBox:
    case ControlKind::PageContainer:
      hwnd = CreateDrawnWindow(control, parent,
                               MakeSurface(control, scale_, colours_));
      break;
  }
  if (hwnd == nullptr) return false;
  controls_.Set(control.id, hwnd);
  UniqueFont& font = fonts_[IndexOf(control.id)];
  font = CreateFormFont(control.font, scale_);
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  return true;
}

std::function<void()> MainWindow::ClickOf(const FormControl& control) {
  return [this, command = control.click] {
    if (command != nullptr) command(*this);
  };
}

HWND MainWindow::CreatePictureButton(const FormControl& control, HWND parent) {
  auto button = MakePictureButton(control, scale_, ClickOf(control));
  pictureButtons_[IndexOf(control.id)] = button.get();
  return CreateDrawnWindow(control, parent, std::move(button));
}

// The object that draws the control is kept for the life of the window.
HWND MainWindow::CreateDrawnWindow(const FormControl& control, HWND parent,
                                   std::unique_ptr<ControlWindow> drawn) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                      WS_CLIPCHILDREN | (control.enabled ? 0 : WS_DISABLED);
  const std::wstring text = WideFromText(control.text ? control.text : "");
  drawn_.push_back(std::move(drawn));
  if (!drawn_.back()->Create(parent, text.c_str(), style, 0,
                             scale_.Of(control.rect), ChildId(control.id))) {
    return nullptr;
  }
  return drawn_.back()->Hwnd();
}

HWND MainWindow::CreateEdit(const FormControl& control, HWND parent) {
  HWND edit = CreateEditBox(control, parent, ChildId(control.id), scale_);
  if (edit != nullptr && control.kind == ControlKind::MultiLineEdit) {
    log_ = std::make_unique<LogBox>(edit, Hwnd(), kLogFlushTimer);
  }
  return edit;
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

// Each control goes to the top of its siblings.
void MainWindow::SetStacking() {
  for (const FormControl& row : form_.BottomUp()) {
    if (HWND hwnd = controls_.Of(row.id)) {
      ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void MainWindow::ShowCentred() {
  const Rect screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                       ::GetSystemMetrics(SM_CYSCREEN)};
  const Point topLeft = CentredTopLeft(screen, scale_.Of(form_.size));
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
  return TextFromWide(WindowText(controls_.Of(box)));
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
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      ::SetTimer(Hwnd(), kServeTimer, kServeIntervalMs, nullptr);
      break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      ::KillTimer(Hwnd(), kServeTimer);
      break;
    case WM_ACTIVATE:
      KeepFocusAcrossActivation(wParam);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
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

// Moved to a monitor of another DPI (or that monitor's DPI changed), the
// window takes the rectangle the system suggests, which keeps it under the
// mouse as it is dragged, and lays out every control, font and picture for
// the new DPI. Only a program aware of each monitor's DPI is told.
void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  scale_ = DisplayScale(dpi);
  ::SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left,
                 suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  for (const FormControl& control : form_.controls) {
    HWND hwnd = controls_.Of(control.id);
    if (hwnd == nullptr || control.id == ControlId::MainWindow) continue;
    const Rect rect = scale_.Of(control.rect);
    ::SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.width, rect.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The old font goes only once the control has let go of it.
    UniqueFont font = CreateFormFont(control.font, scale_);
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()),
                   TRUE);
    fonts_[IndexOf(control.id)] = std::move(font);
  }
  for (const auto& drawn : drawn_) drawn->SetScale(scale_);
  SetIcons();
  ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

void MainWindow::OnTimer(UINT_PTR timer) {
  if (timer == kLogFlushTimer && log_) log_->Flush();
  if (timer == kServeTimer && server_) server_->HandleReadiness();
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
