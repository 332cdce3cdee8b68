#include "ui/pictures/image_scaling.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace board {
namespace {

// The source pixels [first, last) that destination pixel at covers, when
// source pixels are shared out among destination ones.
struct Span {
  int first;
  int last;
};

Span Covered(int at, int source, int destination) {
  const int first = at * source / destination;
  const int last = std::max(first + 1, (at + 1) * source / destination);
  return {first, last};
}

// Sums of alpha-weighted red, green and blue, of alpha, and the count.
struct Sums {
  std::array<std::uint64_t, 3> weighted = {};
  std::uint64_t alpha = 0;
  std::uint64_t count = 0;
};

void Add(Sums& sums, const unsigned char* pixel) {
  for (int channel = 0; channel < 3; ++channel) {
    sums.weighted[channel] += std::uint64_t{pixel[channel]} * pixel[3];
  }
  sums.alpha += pixel[3];
  ++sums.count;
}

unsigned char Rounded(std::uint64_t numerator, std::uint64_t denominator) {
  return static_cast<unsigned char>((numerator + denominator / 2) /
                                    denominator);
}

void Store(const Sums& sums, unsigned char* pixel) {
  for (int channel = 0; channel < 3; ++channel) {
    pixel[channel] =
        sums.alpha == 0 ? 0 : Rounded(sums.weighted[channel], sums.alpha);
  }
  pixel[3] = Rounded(sums.alpha, sums.count);
}

Sums SumOf(const RgbaImage& image, Span rows, Span columns) {
  Sums sums;
  for (int row = rows.first; row < rows.last; ++row) {
    for (int column = columns.first; column < columns.last; ++column) {
      Add(sums,
          &image.pixels[(static_cast<std::size_t>(row) * image.width + column) *
                        4]);
    }
  }
  return sums;
}

}  // namespace

RgbaImage ScaledDown(const RgbaImage& image, int width, int height) {
  RgbaImage scaled{width, height, {}};
  scaled.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const Span rows = Covered(y, image.height, height);
    for (int x = 0; x < width; ++x) {
      const Sums sums = SumOf(image, rows, Covered(x, image.width, width));
      Store(sums,
            &scaled.pixels[(static_cast<std::size_t>(y) * width + x) * 4]);
    }
  }
  return scaled;
}

}  // namespace board
