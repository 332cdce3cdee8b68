/*
 * Gives the DPI of a window. It uses user32's GetDpiForWindow, looked up by name at run time, and
 * falls back to the screen's DPI when that function is absent or answers 0.
 */
#include "ui/windows/display_dpi.h"

namespace board {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Found once; null where user32 has no such function (before Windows 10
// version 1607).
GetDpiForWindowFunction GetDpiForWindowOrNull() {
  // A function-local static: the lookup runs only on the first call, and its result, null
  // included, is kept for every later call.
  static const auto function = [] {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 != nullptr
                        ? ::GetProcAddress(user32, "GetDpiForWindow")
                        : nullptr;
    return reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(found));
  }();
  return function;
}

}  // namespace

int SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi;
}

int DpiOfWindow(HWND window) {
  if (const GetDpiForWindowFunction function = GetDpiForWindowOrNull()) {
    // GetDpiForWindow answers 0 for a handle that is not a window, so such a handle gets the
    // system DPI.
    if (const UINT dpi = function(window); dpi != 0) {
      return static_cast<int>(dpi);
    }
  }
  return SystemDpi();
}

}  // namespace board
