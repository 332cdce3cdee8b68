/*
 * Gives each window a C++ object. Create registers two window classes once, then creates the
 * window with the object as its creation parameter. Procedure stores the object in GWLP_USERDATA
 * on WM_NCCREATE and routes each later message to OnMessage until WM_NCDESTROY unlinks it.
 * HandlePainting lets subclasses paint everything themselves.
 */
#include "ui/windows/control_window.h"

#include <cstdint>

namespace board {
namespace {

constexpr wchar_t kTopLevelClass[] = L"BoardMainWindow";
constexpr wchar_t kChildClass[] = L"BoardControl";

// The top-level window has the button face behind everything, as the form
// asks; the controls paint every pixel themselves.
ATOM Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  return ::RegisterClassExW(&windowClass);
}

const wchar_t* ClassFor(HWND parent, WNDPROC procedure) {
  // Registered once per process by a function-local static; a failed registration is not retried,
  // and every later Create then fails.
  static const bool registered =
      Register(kTopLevelClass, procedure,
               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) != 0 &&
      Register(kChildClass, procedure, nullptr) != 0;
  if (!registered) return nullptr;
  return parent == nullptr ? kTopLevelClass : kChildClass;
}

}  // namespace

bool ControlWindow::Create(HWND parent, const wchar_t* title, DWORD style,
                           DWORD extended, const Rect& rect, int childId) {
  const wchar_t* className = ClassFor(parent, &Procedure);
  if (className == nullptr) return false;
  // A child's control id travels in the menu parameter, as CreateWindowExW expects for child
  // windows.
  const auto menu = parent == nullptr
                        ? HMENU{}
                        : reinterpret_cast<HMENU>(std::intptr_t{childId});
  ::CreateWindowExW(extended, className, title, style, rect.left, rect.top,
                    rect.width, rect.height, parent, menu,
                    ::GetModuleHandleW(nullptr), this);
  // hwnd_ is set by Procedure during creation, so it tells whether the window came to exist; if
  // creation fails after WM_NCCREATE, WM_NCDESTROY resets it.
  return hwnd_ != nullptr;
}

LRESULT ControlWindow::Default(UINT message, WPARAM wParam,
                               LPARAM lParam) const {
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The object rides in with the creation message and stays with the window;
// messages that come before it (or after the window let go of it) get the
// default handling.
LRESULT CALLBACK ControlWindow::Procedure(HWND hwnd, UINT message,
                                          WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* control = static_cast<ControlWindow*>(create->lpCreateParams);
    // Set here so OnMessage can use Hwnd during the creation messages, before CreateWindowExW
    // returns.
    control->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(control));
  }
  auto* control = reinterpret_cast<ControlWindow*>(
      ::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (control == nullptr) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // Clears the link, so the object no longer refers to a destroyed window and Hwnd reports null.
    control->hwnd_ = nullptr;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return control->OnMessage(message, wParam, lParam);
}

bool ControlWindow::HandlePainting(UINT message, LRESULT& result) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(hwnd_, &paint);
    Paint(dc);
    ::EndPaint(hwnd_, &paint);
    result = 0;
    return true;
  }
  if (message == WM_ERASEBKGND) {
    // Nonzero tells the system the background is handled, so nothing is erased before Paint draws.
    result = 1;
    return true;
  }
  return false;
}

}  // namespace board
