#pragma once

#include <windows.h>

#include "text/byte_seq.h"
#include "ui/display_scale.h"
#include "ui/windows/gdi_handles.h"

namespace board {

// A picture decoded from its PNG bytes into a bitmap that can be drawn
// straight onto a window. Empty when the bytes do not decode.
struct BitmapPicture {
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;

  bool IsEmpty() const { return !bitmap.IsValid(); }
};

// Its size is the picture's own multiplied by scale, smoothly enlarged (or
// reduced) where that differs.
BitmapPicture DecodeBitmapPicture(const ByteSeq& png,
                                  const DisplayScale& scale = {});

// Draws picture at its natural size with its top left corner at x, y;
// whatever of it lies outside the drawing area is cut off.
void DrawBitmapPicture(HDC dc, const BitmapPicture& picture, int x, int y);

}  // namespace board
