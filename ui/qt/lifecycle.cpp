#include "ui/lifecycle.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "ui/centring.h"
#include "ui/qt/main_window.h"
#include "ui/qt/run_program.h"
#include "ui/qt/termination_signals.h"
#include "ui/start_up.h"

namespace board {
namespace {

std::unique_ptr<MainWindow> g_window;
bool g_ending = false;

void CreateWindow() {
  try {
    g_window = std::make_unique<MainWindow>();
  } catch (const std::exception&) {
    ReportWindowNotMade();
  }
}

void ShowCentred(MainWindow& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const Point topLeft =
        CentredTopLeft({area.x(), area.y(), area.width(), area.height()},
                       {window.width(), window.height()});
    window.move(topLeft.x, topLeft.y);
  }
  window.show();
  window.activateWindow();
}

void CloseWindowIfAny() {
  if (g_window && !g_ending) g_window->close();
}

// Everything EndProgram does before the exit itself.
void ReleaseEverything() {
  g_ending = true;
  g_window.reset();
}

}  // namespace

int RunProgram(int argc, char* argv[]) { return RunProgram(argc, argv, {}); }

int RunProgram(int argc, char* argv[],
               const std::function<void(MainWindow&)>& afterShown) {
  PrepareProcess();
  TerminationSignals terminationSignals;
  QApplication application(argc, argv);
  CreateWindow();
  OpenFirstPage(*g_window);
  ShowCentred(*g_window);
  // The window manager's close request, Escape and the termination signals
  // all close the window; the last window closed ends the loop.
  TerminationNotifier terminationNotifier(terminationSignals,
                                          &CloseWindowIfAny);
  if (afterShown) afterShown(*g_window);
  application.exec();
  ReleaseEverything();
  return 0;
}

void EndProgram(int exitCode) {
  ReleaseEverything();
  std::fflush(nullptr);
  // Nothing may run after this point: EndProgram is called from inside
  // handlers of the window it has just destroyed.
  std::_Exit(exitCode);
}

}  // namespace board
