#include "ui/pictures/generator/icon_file.h"

#include <QBuffer>
#include <QDataStream>

namespace board {
namespace {

QByteArray PngOf(const QImage& image, int side) {
  const QImage scaled = image.width() == side
                            ? image
                            : image.scaled(side, side, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  scaled.convertToFormat(QImage::Format_RGBA8888).save(&buffer, "PNG", 9);
  return png;
}

// The header, one 16-byte entry per image, then the images.
constexpr int kHeaderBytes = 6;
constexpr int kEntryBytes = 16;

}  // namespace

QByteArray IconFile(const QImage& image, const std::vector<int>& sides) {
  std::vector<QByteArray> images;
  for (const int side : sides) images.push_back(PngOf(image, side));
  QByteArray file;
  QDataStream out(&file, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint16{0} << quint16{1} << static_cast<quint16>(sides.size());
  quint32 offset = kHeaderBytes + kEntryBytes * sides.size();
  for (std::size_t at = 0; at < sides.size(); ++at) {
    // A side of 256 is written as 0: the field has one byte.
    const auto side = static_cast<quint8>(sides[at] % 256);
    out << side << side << quint8{0} << quint8{0};  // no palette, reserved
    out << quint16{1} << quint16{32};               // planes, bits per pixel
    out << static_cast<quint32>(images[at].size()) << offset;
    offset += images[at].size();
  }
  for (const QByteArray& png : images) {
    out.writeRawData(png.constData(), static_cast<int>(png.size()));
  }
  return file;
}

}  // namespace board
