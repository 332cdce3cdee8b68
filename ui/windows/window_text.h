#pragma once

#include <windows.h>

#include <string>

namespace board {

// A window's whole text as the window holds it (UTF-16); empty when it has
// none or the window is gone.
std::wstring WindowText(HWND hwnd);

}  // namespace board
