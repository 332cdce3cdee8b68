#pragma once

#include "ui/geometry.h"

namespace board {

// The top left corner that centres a window of size on screen, rounding each
// half-difference toward zero as integer division does.
Point CentredTopLeft(const Rect& screen, const Size& size);

}  // namespace board
