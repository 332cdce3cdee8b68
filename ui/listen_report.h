#pragma once

#include "net/listen_failure.h"
#include "text/text.h"

namespace board {

class Window;

// The log line that says the server cannot listen on port, and why, in the
// log's own language: "端口 19730 ： 无法监听，已被占用 \r\n".
Text ListenFailureLine(int port, ListenFailure failure);

// Writes that line into 编辑框8 when window's server does not listen; when it
// listens, nothing. Called once the log exists, after the server's creation
// and after 启动服务器 made it try another port.
void ReportListenFailure(Window& window);

}  // namespace board
