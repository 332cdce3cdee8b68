#include "ui/listen_report.h"

#include "net/message_server.h"
#include "text/byte_operations.h"
#include "text/text_operations.h"
#include "ui/window.h"

namespace board {
namespace {

// As code page 936 bytes, each with its readable form beside it.
constexpr char kPortWord[] = "\xB6\xCB\xBF\xDA ";  // "端口 "
constexpr char kCannotListen[] =
    " \xA3\xBA \xCE\xDE\xB7\xA8\xBC\xE0\xCC\xFD\xA3\xAC";  // " ： 无法监听，"
constexpr char kLineEnd[] = " \r\n";

const char* ReasonText(ListenFailure failure) {
  switch (failure) {
    case ListenFailure::kPortInUse:
      return "\xD2\xD1\xB1\xBB\xD5\xBC\xD3\xC3";  // 已被占用
    case ListenFailure::kNotAllowed:
      return "\xB2\xBB\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3";  // 不允许使用
    case ListenFailure::kNoSockets:
      return "\xCD\xF8\xC2\xE7\xB2\xBB\xBF\xC9\xD3\xC3";  // 网络不可用
    case ListenFailure::kNone:
    case ListenFailure::kOther:
      break;
  }
  return "\xD4\xAD\xD2\xF2\xCE\xB4\xD6\xAA";  // 原因未知
}

}  // namespace

Text ListenFailureLine(int port, ListenFailure failure) {
  return ConcatTexts({kPortWord, IntToText(port), kCannotListen,
                      ReasonText(failure), kLineEnd});
}

void ReportListenFailure(Window& window) {
  const MessageServer& server = window.Server();
  if (server.IsListening()) return;
  // The port the server tried: only the low 16 bits of the property reach
  // the socket.
  window.AppendText(
      ControlId::编辑框8,
      ListenFailureLine(server.GetPort() & 0xFFFF, server.WhyNotListening()));
}

}  // namespace board
