/*
 * Decodes PNG bytes into a 24-bit top-down DIB section, rescaled smoothly where the display scale
 * differs from the form's, and blits it onto a device context. Decoding copies the pixels row by
 * row into word-padded rows, swapping RGB to the bitmap's BGR order. Drawing selects the bitmap
 * into a temporary memory DC and restores that DC afterwards.
 */
#include "ui/windows/bitmap_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ui/pictures/image_scaling.h"
#include "ui/pictures/png_decoder.h"

namespace board {
namespace {

// Rows of a bitmap are padded to whole 32-bit words.
std::size_t StrideOf(int width) {
  // E.g. a width of 5 gives 15 bytes, padded to 16.
  return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

// A bitmap of the pixel layout the screen takes without conversion: blue,
// green, red, rows from the top.
UniqueBitmap CreateTopDownBitmap(int width, int height, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top, matching the decoder's row order.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return UniqueBitmap(
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

void CopyPixels(const RgbImage& image, unsigned char* bits) {
  const std::size_t stride = StrideOf(image.width);
  for (int row = 0; row < image.height; ++row) {
    const unsigned char* from =
        &image.pixels[static_cast<std::size_t>(row) * image.width * 3];
    // Source rows are packed while destination rows lie a stride apart, so each row starts from
    // its own offset.
    unsigned char* to = bits + row * stride;
    for (int column = 0; column < image.width; ++column, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
}

}  // namespace

BitmapPicture DecodeBitmapPicture(const ByteSeq& png,
                                  const DisplayScale& scale) {
  std::optional<RgbImage> image = DecodePng(png);
  if (!image) return {};
  if (!scale.IsFormScale()) {
    // At least one pixel on each side, so a tiny picture at a small scale does not vanish.
    image = ScaledSmoothly(*image, std::max(1, scale.Of(image->width)),
                           std::max(1, scale.Of(image->height)));
  }
  void* bits = nullptr;
  UniqueBitmap bitmap = CreateTopDownBitmap(image->width, image->height, &bits);
  if (!bitmap.IsValid()) return {};
  CopyPixels(*image, static_cast<unsigned char*>(bits));
  return {std::move(bitmap), image->width, image->height};
}

void DrawBitmapPicture(HDC dc, const BitmapPicture& picture, int x, int y) {
  if (picture.IsEmpty()) return;
  HDC source = ::CreateCompatibleDC(dc);
  const HGDIOBJ previous = ::SelectObject(source, picture.bitmap.Get());
  ::BitBlt(dc, x, y, picture.width, picture.height, source, 0, 0, SRCCOPY);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
}

}  // namespace board
