#include "ui/start_up.h"

#include "text/allocation.h"
#include "text/run_directory.h"
#include "ui/control_id.h"
#include "ui/lifecycle.h"
#include "ui/window_literals.h"

namespace board {
namespace {

// Where a window that cannot be made is reported: the window, at the
// start-up step that makes it.
constexpr int kMainWindowRoutine = 1;
constexpr int kCreateWindowStatement = 4;

}  // namespace

void PrepareProcess() {
  InstallFatalErrorReport();
  KeepLargeBlocksOutOfTheHeap();
  EnterRunDirectory();
}

void ReportWindowNotMade() {
  ReportFatalError(Text(window_literals::kWindowNotMade), kMainWindowRoutine,
                   kCreateWindowStatement);
}

void OpenFirstPage(Window& window) {
  window.SetCurrentPage(ControlId::选择夹1, 0);
}

}  // namespace board
