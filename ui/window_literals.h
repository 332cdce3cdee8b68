#pragma once

// The window's own texts that the code names, as code page 936 bytes with
// their readable form beside them (as in message/literals.h), so that no
// source file encoding can change them.

namespace board::window_literals {

// The type faces of the form.
inline constexpr char kYaheiFamily[] =
    "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";                    // 微软雅黑
inline constexpr char kSongFamily[] = "\xCB\xCE\xCC\xE5";  // 宋体

// The fatal error box's caption, and the report of a window that cannot be
// made.
inline constexpr char kFatalCaption[] = "\xB4\xED\xCE\xF3";  // 错误
inline constexpr char kWindowNotMade[] =
    "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA"
    "\xCA\xA7\xB0\xDC";  // 载入启动窗口失败

}  // namespace board::window_literals
