#include "ui/qt/picture_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "ui/qt/png_to_qimage.h"

namespace board {

// Qt grabs the mouse for the pressed widget by itself, and tells of the
// pointer leaving, so the capture that the states ask for needs nothing done
// here: the moves they expect while it is held arrive anyway.
PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
  // Hover must be seen without a button held, so every move is wanted.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  states_.EnabledChanged(isEnabled());
}

void PictureButton::SetPicture(Slot slot, const ByteSeq& png) {
  pictures_[static_cast<int>(slot)] = PngToQImage(png);
  repaint();
}

void PictureButton::SetClickHandler(std::function<void()> handler) {
  clickHandler_ = std::move(handler);
}

const QImage& PictureButton::ShownPicture() const {
  std::array<bool, PictureButtonStates::kSlotCount> filled{};
  for (int slot = 0; slot < PictureButtonStates::kSlotCount; ++slot) {
    filled[slot] = !pictures_[slot].isNull();
  }
  return pictures_[static_cast<int>(states_.ShownSlot(filled))];
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QImage& picture = ShownPicture();
  if (!picture.isNull()) painter.drawImage(QPoint(0, 0), picture);
}

bool PictureButton::Contains(const QPointF& position) const {
  return rect().contains(position.toPoint());
}

void PictureButton::Follow(PictureButtonStates::Reaction reaction) {
  if (reaction.repaint) update();
  if (!reaction.click) return;
  // The handler may end the program or change this button; nothing of the
  // button is touched after it.
  const std::function<void()> handler = clickHandler_;
  if (handler) handler();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Follow(states_.LeftPressed(Contains(event->position())));
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
  Follow(states_.MouseMoved(Contains(event->position()),
                            event->buttons().testFlag(Qt::LeftButton)));
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Follow(states_.LeftReleased(Contains(event->position())));
}

void PictureButton::enterEvent(QEnterEvent* event) {
  Follow(states_.MouseMoved(
      Contains(event->position()),
      QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)));
}

void PictureButton::leaveEvent(QEvent* /*event*/) {
  Follow(states_.MouseLeft());
}

void PictureButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    Follow(states_.EnabledChanged(isEnabled()));
  }
  QWidget::changeEvent(event);
}

}  // namespace board
