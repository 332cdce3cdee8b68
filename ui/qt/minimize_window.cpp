/*
 * Minimises, rather than closes, the top-level window found by its platform handle.
 */
#include "ui/qt/minimize_window.h"

namespace board {

bool CloseWindow(WId handle) {
  QWidget* window = QWidget::find(handle);
  if (window == nullptr || !window->isWindow()) return false;
  window->showMinimized();
  return true;
}

}  // namespace board
