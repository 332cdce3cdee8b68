#include "ui/window_commands.h"

#include "net/message_server.h"
#include "text/text_operations.h"
#include "ui/listen_report.h"
#include "ui/pictures/pictures.h"
#include "ui/window.h"

namespace board {

void OnCloseClicked(Window& window) { window.EndProgram(0); }

// Whether the window could be minimised is of no further use.
void OnMinimizeClicked(Window& window) { window.CloseWindow(); }

// The box's text goes as soon as the number is read from it, before the
// server moves.
void OnStartServerClicked(Window& window) {
  const int port = TextToInt(window.ReadText(ControlId::编辑框9));
  MessageServer& server = window.Server();
  const int before = server.GetPort();
  server.SetPort(port);
  // SetPort tries to listen only when the port changes.
  if (server.GetPort() != before) ReportListenFailure(window);
}

// Both headers first, then the page, so the selected look always stands on
// the header of the page being shown.
void OnLogTabClicked(Window& window) {
  window.SetNormalPicture(ControlId::图形按钮1, ApiTabOffPicture());
  window.SetNormalPicture(ControlId::图形按钮2, LogTabOnPicture());
  window.SetCurrentPage(ControlId::选择夹1, 1);
}

void OnApiTabClicked(Window& window) {
  window.SetNormalPicture(ControlId::图形按钮1, ApiTabOnPicture());
  window.SetNormalPicture(ControlId::图形按钮2, LogTabOffPicture());
  window.SetCurrentPage(ControlId::选择夹1, 0);
}

}  // namespace board
