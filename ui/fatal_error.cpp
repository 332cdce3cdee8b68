#include "text/allocation.h"
#include "ui/fatal_error_text.h"
#include "ui/lifecycle.h"
#include "ui/window_literals.h"

namespace board {
namespace {

void ReportThroughBox(const char* message, int routine, int statement) {
  ReportFatalError(Text(message), routine, statement);
}

}  // namespace

void ReportFatalError(const Text& message, int routine, int statement) {
  // A failure while reporting (say, no memory for the box) ends at once.
  static bool reporting = false;
  if (reporting) EndProgram(-1);
  reporting = true;

  ShowFatalErrorBox(Text(window_literals::kFatalCaption),
                    FatalErrorText(message, routine, statement));
  EndProgram(-1);
}

void InstallFatalErrorReport() { SetFatalErrorHandler(&ReportThroughBox); }

}  // namespace board
