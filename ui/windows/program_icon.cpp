#include "ui/windows/program_icon.h"

#include <windows.h>

#include <cstddef>

#include "ui/pictures/image_scaling.h"
#include "ui/pictures/png_decoder.h"

namespace board {
namespace {

// A 32-bit colour bitmap whose fourth byte is the alpha that an icon is
// drawn with. Rows go from the bottom up, the layout every version of the
// icon code has read.
UniqueBitmap ColourBitmap(const RgbaImage& image) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap.IsValid()) return bitmap;
  auto* to = static_cast<unsigned char*>(bits);
  for (int row = image.height - 1; row >= 0; --row) {
    const unsigned char* from =
        &image.pixels[static_cast<std::size_t>(row) * image.width * 4];
    for (int column = 0; column < image.width; ++column, from += 4, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = from[3];
    }
  }
  return bitmap;
}

}  // namespace

UniqueIcon IconFromPng(const ByteSeq& png, int side) {
  const std::optional<RgbaImage> image = DecodePngWithAlpha(png);
  if (!image || image->width < side || image->height < side) return {};
  const UniqueBitmap colour = ColourBitmap(ScaledDown(*image, side, side));
  // The alpha decides what shows; the mask only has to exist.
  const UniqueBitmap mask(::CreateBitmap(side, side, 1, 1, nullptr));
  if (!colour.IsValid() || !mask.IsValid()) return {};
  ICONINFO info = {};
  info.fIcon = TRUE;
  info.hbmMask = mask.Get();
  info.hbmColor = colour.Get();
  return UniqueIcon(::CreateIconIndirect(&info));
}

}  // namespace board
