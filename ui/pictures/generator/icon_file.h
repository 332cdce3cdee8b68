#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace board {

// An icon file (.ico) holding image at each of sides (square, at most 256
// pixels a side), each stored as a PNG image, the form that Windows reads
// since Vista. The program's resource script takes it as the icon that
// Explorer and the taskbar show.
QByteArray IconFile(const QImage& image, const std::vector<int>& sides);

}  // namespace board
