#pragma once

#include <windows.h>

namespace board {

// The system DPI: that of the primary monitor when the user signed in, the
// one DPI of every window on Windows 7 and 8 (GetDeviceCaps, LOGPIXELSX, of
// the screen).
int SystemDpi();

// The DPI of the monitor that window is on, for a program that is aware of
// each monitor's DPI (Windows 10 from version 1607: GetDpiForWindow, looked
// up when first needed, as older versions lack it); elsewhere the system DPI.
int DpiOfWindow(HWND window);

}  // namespace board
