#include <windows.h>

#include <string>

#include "text/allocation.h"
#include "ui/fatal_error_text.h"
#include "ui/lifecycle.h"
#include "ui/windows/wide_text.h"

namespace board {
namespace {

void ReportThroughBox(const char* message, int routine, int statement) {
  ReportFatalError(Text(message), routine, statement);
}

}  // namespace

// The box has no owner window and keeps every window of the program
// disabled while it shows; its own loop goes on delivering their messages.
void ReportFatalError(const Text& message, int routine, int statement) {
  // A failure while reporting (say, no memory for the box) ends at once.
  static bool reporting = false;
  if (reporting) EndProgram(-1);
  reporting = true;

  const std::wstring text =
      WideFromText(FatalErrorText(message, routine, statement).View());
  const std::wstring caption = WideFromText("\xB4\xED\xCE\xF3");  // 错误
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(),
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  EndProgram(-1);
}

void InstallFatalErrorReport() { SetFatalErrorHandler(&ReportThroughBox); }

}  // namespace board
