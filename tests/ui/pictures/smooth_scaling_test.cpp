// Enlarging a picture for a display of a higher DPI: the same size keeps
// every pixel, the edges keep their colours, and between two colours the
// new pixels blend them instead of repeating one (no steps).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ui/pictures/image_scaling.h"

namespace board {
namespace {

using Rgb = std::array<unsigned char, 3>;

RgbImage Image(int width, int height, const std::vector<Rgb>& pixels) {
  RgbImage image{width, height, {}};
  for (const Rgb& pixel : pixels) {
    image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
  }
  return image;
}

Rgb At(const RgbImage& image, int x, int y) {
  const auto at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kBlue = {0, 0, 255};

TEST(ScaledSmoothly, TheSameSizeKeepsEveryPixel) {
  const RgbImage image =
      Image(3, 2, {kRed, kBlue, kWhite, kBlack, kRed, kBlue});
  const RgbImage scaled = ScaledSmoothly(image, 3, 2);
  EXPECT_EQ(scaled.pixels, image.pixels);
}

// Black | white made one and a half times as wide: black, the blend, white.
TEST(ScaledSmoothly, BlendsBetweenNeighboursAndKeepsTheEdges) {
  const RgbImage scaled = ScaledSmoothly(Image(2, 1, {kBlack, kWhite}), 3, 1);
  ASSERT_EQ(scaled.width, 3);
  ASSERT_EQ(scaled.height, 1);
  EXPECT_EQ(At(scaled, 0, 0), kBlack);
  EXPECT_EQ(At(scaled, 1, 0), (Rgb{128, 128, 128}));
  EXPECT_EQ(At(scaled, 2, 0), kWhite);
}

// Each channel alone, in both directions at once: a 2 x 2 picture doubled
// rises monotonically from the corner of one colour to that of the other.
TEST(ScaledSmoothly, RisesMonotonicallyInBothDirections) {
  const RgbImage scaled =
      ScaledSmoothly(Image(2, 2, {kBlack, kRed, kRed, kWhite}), 4, 4);
  EXPECT_EQ(At(scaled, 0, 0), kBlack);
  EXPECT_EQ(At(scaled, 3, 3), kWhite);
  for (int y = 0; y < 4; ++y) {
    for (int x = 1; x < 4; ++x) {
      EXPECT_GE(At(scaled, x, y)[0], At(scaled, x - 1, y)[0]) << x << "," << y;
      EXPECT_GE(At(scaled, y, x)[1], At(scaled, y, x - 1)[1]) << y << "," << x;
    }
  }
  EXPECT_GT(At(scaled, 1, 1)[0], 0);
  EXPECT_LT(At(scaled, 1, 1)[0], 255);
}

TEST(ScaledSmoothly, OnePixelFillsTheWholePicture) {
  const RgbImage scaled = ScaledSmoothly(Image(1, 1, {kBlue}), 3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(scaled, x, y), kBlue);
  }
}

}  // namespace
}  // namespace board
