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

// Where the centre of destination pixel at falls among the source pixels:
// the nearest source pixel at or before it, the one after it (the same at
// the edges) and how far toward the latter it lies, in 1/256ths.
struct Between {
  int before;
  int after;
  int weight;
};

Between Sample(int at, int source, int destination) {
  // (at + 1/2) * source / destination - 1/2, in 1/256ths of a pixel.
  const std::int64_t position =
      ((2 * std::int64_t{at} + 1) * source * 256 / destination - 256) / 2;
  if (position <= 0) return {0, 0, 0};
  const int before = static_cast<int>(position / 256);
  if (before >= source - 1) return {source - 1, source - 1, 0};
  return {before, before + 1, static_cast<int>(position % 256)};
}

unsigned Mix(unsigned a, unsigned b, int weight) {
  return a * (256 - weight) + b * weight;
}

}  // namespace

RgbImage ScaledSmoothly(const RgbImage& image, int width, int height) {
  RgbImage scaled{width, height, {}};
  scaled.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  const auto at = [&image](int row, int column, int channel) {
    return unsigned{
        image
            .pixels[(static_cast<std::size_t>(row) * image.width + column) * 3 +
                    channel]};
  };
  for (int y = 0; y < height; ++y) {
    const Between rows = Sample(y, image.height, height);
    for (int x = 0; x < width; ++x) {
      const Between columns = Sample(x, image.width, width);
      unsigned char* pixel =
          &scaled.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      for (int channel = 0; channel < 3; ++channel) {
        const unsigned top =
            Mix(at(rows.before, columns.before, channel),
                at(rows.before, columns.after, channel), columns.weight);
        const unsigned bottom =
            Mix(at(rows.after, columns.before, channel),
                at(rows.after, columns.after, channel), columns.weight);
        pixel[channel] = static_cast<unsigned char>(
            (Mix(top, bottom, rows.weight) + 32768) / 65536);
      }
    }
  }
  return scaled;
}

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
