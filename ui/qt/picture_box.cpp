/*
 * Paints the background and then the picture over each exposed area; setting a picture decodes the
 * PNG and asks for a repaint.
 */
#include "ui/qt/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/qt/png_to_qimage.h"

namespace board {

PictureBox::PictureBox(QWidget* parent, QColor background)
    : QWidget(parent), background_(background) {
  // The background is filled on every paint, so Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(const ByteSeq& png) {
  picture_ = PngToQImage(png);
  update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
  if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
}

}  // namespace board
