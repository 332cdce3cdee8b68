#pragma once

#include "ui/geometry.h"

namespace board {

// The form is laid out in the pixels of a 96-DPI display. On a display of
// another DPI its places, sizes and font heights are multiplied by DPI/96,
// each rounded to the nearest pixel (halves away from zero). A rectangle's
// edges are scaled, not its size, so that controls that touch at 96 DPI
// still touch, with no gap or overlap of a pixel from rounding.
class DisplayScale {
 public:
  static constexpr int kFormDpi = 96;

  DisplayScale() = default;
  // A DPI of 0 or less, which no display has, is taken as the form's own.
  explicit DisplayScale(int dpi) : dpi_(dpi > 0 ? dpi : kFormDpi) {}

  int Dpi() const { return dpi_; }
  bool IsFormScale() const { return dpi_ == kFormDpi; }

  int Of(int formPixels) const;
  Point Of(Point formPoint) const;
  Size Of(Size formSize) const;
  Rect Of(const Rect& formRect) const;

 private:
  int dpi_ = kFormDpi;
};

}  // namespace board
