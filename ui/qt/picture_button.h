#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "text/byte_seq.h"
#include "ui/picture_button_states.h"

namespace board {

// A button drawn entirely from pictures, one per slot of
// PictureButtonStates, which also decides its state and its clicks. A
// missing picture falls back to the normal one; with none at all the button
// is black.
class PictureButton : public QWidget {
 public:
  using State = PictureButtonStates::State;
  using Slot = PictureButtonStates::Slot;

  explicit PictureButton(QWidget* parent);

  void SetPicture(Slot slot, const ByteSeq& png);
  void SetClickHandler(std::function<void()> handler);

  State CurrentState() const { return states_.Current(); }
  // The picture that painting uses in the current state; null for none.
  const QImage& ShownPicture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool Contains(const QPointF& position) const;
  void Follow(PictureButtonStates::Reaction reaction);

  PictureButtonStates states_;
  QImage pictures_[PictureButtonStates::kSlotCount];
  std::function<void()> clickHandler_;
};

}  // namespace board
