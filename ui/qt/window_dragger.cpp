/*
 * Does the dragging through one event filter on the window and its watched controls. A left press
 * starts the platform's move or, failing that, manual following. Moves then reposition the window,
 * and a release, or a move without the button, ends following.
 */
#include "ui/qt/window_dragger.h"

#include <QMouseEvent>
#include <QWindow>

namespace board {

WindowDragger::WindowDragger(QWidget& window) : window_(window) {
  window_.installEventFilter(this);
}

void WindowDragger::Watch(QWidget& control) {
  control.installEventFilter(this);
}

bool WindowDragger::StartMove(const QPointF& globalPosition) {
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return true;
  // No system move (no window manager, or a platform without one).
  followingMouse_ = true;
  // The cursor's offset from the window's corner, kept so the window does not jump; e.g. a press
  // at (150,120) with the window at (100,100) keeps (50,20).
  grabOffset_ = globalPosition.toPoint() - window_.pos();
  return true;
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
  const bool onWindow = watched == &window_;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      StartMove(mouse->globalPosition());
      // Consumed only on watched controls, so the window itself still receives the press.
      return !onWindow;
    }
    case QEvent::MouseMove: {
      if (!followingMouse_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!(mouse->buttons() & Qt::LeftButton)) {
        followingMouse_ = false;
        return false;
      }
      window_.move(mouse->globalPosition().toPoint() - grabOffset_);
      return !onWindow;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !followingMouse_) return false;
      followingMouse_ = false;
      return !onWindow;
    }
    default:
      return false;
  }
}

}  // namespace board
