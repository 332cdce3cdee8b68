/*
 * Centres a window on a screen; a window larger than the screen starts before the screen's edge.
 */
#include "ui/centring.h"

namespace board {

Point CentredTopLeft(const Rect& screen, const Size& size) {
  return {screen.left + (screen.width - size.width) / 2,
          screen.top + (screen.height - size.height) / 2};
}

}  // namespace board
