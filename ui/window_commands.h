#pragma once

namespace board {

class Window;

// The handlers of the window's five buttons.

// 关闭: ends the program with exit code 0.
void OnCloseClicked(Window& window);
// 最小化: minimises the window; the server keeps serving.
void OnMinimizeClicked(Window& window);
// 启动服务器: moves the server to the port typed into 编辑框9; a port that
// cannot be listened on leaves a line in the log that says why.
void OnStartServerClicked(Window& window);
// 图形按钮1: shows the usage page and marks its header selected.
void OnApiTabClicked(Window& window);
// 图形按钮2: shows the log page and marks its header selected.
void OnLogTabClicked(Window& window);

}  // namespace board
