#pragma once

#include "ui/pictures/png_decoder.h"

namespace board {

// image made smaller to width x height (each at least 1 and at most the
// image's own), each new pixel the average of the pixels it covers. Colours
// are weighed by their alpha, so that the colour of a fully transparent
// pixel never bleeds into the edge of what is seen.
RgbaImage ScaledDown(const RgbaImage& image, int width, int height);

// image made width x height (each at least 1), smoothly: each new pixel
// mixes the four source pixels nearest its centre by their distance to it
// (bilinear), so that a picture enlarged for a display of a higher DPI shows
// no steps. The same size gives the same pixels.
RgbImage ScaledSmoothly(const RgbImage& image, int width, int height);

}  // namespace board
