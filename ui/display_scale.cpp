/*
 * Scales 96-DPI form pixels to the display's DPI, rounding halves away from zero; points and sizes
 * scale each coordinate, rectangles their edges.
 */
#include "ui/display_scale.h"

#include <cstdint>

namespace board {

int DisplayScale::Of(int formPixels) const {
  const std::int64_t product = std::int64_t{formPixels} * dpi_;
  const std::int64_t half = kFormDpi / 2;
  // At 144 DPI, 5 gives 720 and (720 + 48) / 96 = 8, while -5 gives -8, because integer division
  // truncates toward zero.
  return static_cast<int>(product >= 0 ? (product + half) / kFormDpi
                                       : (product - half) / kFormDpi);
}

Point DisplayScale::Of(Point formPoint) const {
  return {Of(formPoint.x), Of(formPoint.y)};
}

Size DisplayScale::Of(Size formSize) const {
  return {Of(formSize.width), Of(formSize.height)};
}

Rect DisplayScale::Of(const Rect& formRect) const {
  const int left = Of(formRect.left);
  const int top = Of(formRect.top);
  return {left, top, Of(formRect.left + formRect.width) - left,
          Of(formRect.top + formRect.height) - top};
}

}  // namespace board
