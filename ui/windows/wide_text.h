#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace board {

// The window's texts are code page 936 bytes, and the wide (W) calls of the
// window system take UTF-16. The code page is named here, never taken from
// the system, so that the texts read the same on a Windows that is set to
// any other language: the ANSI calls would read them in that language's
// code page instead.
std::wstring WideFromText(std::string_view text);
Text TextFromWide(std::wstring_view wide);

}  // namespace board
