#include "ui/lifecycle.h"

#include <windows.h>

#include <memory>

#include "ui/start_up.h"
#include "ui/windows/main_window.h"
#include "ui/windows/message_loop.h"
#include "ui/windows/run_program.h"

namespace board {
namespace {

std::unique_ptr<MainWindow> g_window;

void CreateMainWindow() {
  g_window = std::make_unique<MainWindow>();
  if (!g_window->Build()) ReportWindowNotMade();
}

// Everything EndProgram does before the exit itself: the window goes with
// its controls and its server, which closes every connection; then the
// fonts, brushes and icons it holds.
void ReleaseEverything() { g_window.reset(); }

}  // namespace

int RunProgram() {
  PrepareProcess();
  CreateMainWindow();
  OpenFirstPage(*g_window);
  g_window->ShowCentred();
  const int exitCode = RunMessageLoop(*g_window);
  ReleaseEverything();
  return exitCode;
}

void EndProgram(int exitCode) {
  ReleaseEverything();
  // Nothing may run after this point: EndProgram is called from inside
  // handlers of the window it has just destroyed.
  ::ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace board
