// Scaling the icon down: each new pixel the average of those it covers, the
// colours weighed by alpha so that transparent pixels lend no colour, and
// sizes that do not divide evenly still covering every pixel once.

#include "ui/pictures/image_scaling.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace board {
namespace {

using Pixel = std::array<unsigned char, 4>;

RgbaImage Image(int width, int height, const std::vector<Pixel>& pixels) {
  RgbaImage image{width, height, {}};
  for (const Pixel& pixel : pixels) {
    image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
  }
  return image;
}

Pixel At(const RgbaImage& image, int x, int y) {
  const auto at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2],
          image.pixels[at + 3]};
}

constexpr Pixel kRed = {255, 0, 0, 255};
constexpr Pixel kBlue = {0, 0, 255, 255};
constexpr Pixel kClearGreen = {0, 255, 0, 0};

TEST(ScaledDown, AveragesTheCoveredPixels) {
  const RgbaImage image = Image(2, 2, {kRed, kBlue, kBlue, kRed});
  const RgbaImage scaled = ScaledDown(image, 1, 1);
  ASSERT_EQ(scaled.width, 1);
  ASSERT_EQ(scaled.height, 1);
  EXPECT_EQ(At(scaled, 0, 0), (Pixel{128, 0, 128, 255}));
}

TEST(ScaledDown, TransparentPixelsLendNoColour) {
  const RgbaImage image = Image(2, 1, {kRed, kClearGreen});
  EXPECT_EQ(At(ScaledDown(image, 1, 1), 0, 0), (Pixel{255, 0, 0, 128}));
  const RgbaImage clear = Image(2, 1, {kClearGreen, kClearGreen});
  EXPECT_EQ(At(ScaledDown(clear, 1, 1), 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(ScaledDown, UnevenSizesCoverEverySourcePixel) {
  // Three columns into two: the first takes one, the second two.
  const RgbaImage image = Image(3, 1, {kRed, kBlue, kBlue});
  const RgbaImage scaled = ScaledDown(image, 2, 1);
  EXPECT_EQ(At(scaled, 0, 0), kRed);
  EXPECT_EQ(At(scaled, 1, 0), kBlue);
}

TEST(ScaledDown, TheSameSizeKeepsEverySeenPixel) {
  const RgbaImage image = Image(2, 1, {kRed, kClearGreen});
  EXPECT_EQ(ScaledDown(image, 2, 1).pixels,
            Image(2, 1, {kRed, {0, 0, 0, 0}}).pixels);
}

}  // namespace
}  // namespace board
