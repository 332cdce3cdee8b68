#include "ui/lifecycle.h"

#include <windows.h>

#include <memory>

#include "text/allocation.h"
#include "text/run_directory.h"
#include "ui/control_id.h"
#include "ui/windows/main_window.h"
#include "ui/windows/message_loop.h"
#include "ui/windows/run_program.h"

namespace board {
namespace {

// Where a window that cannot be made is reported: the window, at the
// start-up step that makes it.
constexpr int kMainWindowRoutine = 1;
constexpr int kCreateWindowStatement = 4;

std::unique_ptr<MainWindow> g_window;

void CreateMainWindow() {
  g_window = std::make_unique<MainWindow>();
  if (!g_window->Build()) {
    ReportFatalError(
        "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA"
        "\xCA\xA7\xB0\xDC",  // 载入启动窗口失败
        kMainWindowRoutine, kCreateWindowStatement);
  }
}

// Everything EndProgram does before the exit itself: the window goes with
// its controls and its server, which closes every connection; then the
// fonts, brushes and icons it holds.
void ReleaseEverything() { g_window.reset(); }

}  // namespace

int RunProgram() {
  InstallFatalErrorReport();
  KeepLargeBlocksOutOfTheHeap();
  EnterRunDirectory();
  CreateMainWindow();
  g_window->SetCurrentPage(ControlId::选择夹1, 0);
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
