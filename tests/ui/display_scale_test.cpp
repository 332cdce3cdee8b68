// The form's 96-DPI pixels on displays of other DPIs: rounding to the
// nearest pixel, and rectangles that touch at 96 DPI touching at every scale.

#include "ui/display_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace board {
namespace {

struct LengthCase {
  const char* name;
  int dpi;
  int formPixels;
  int pixels;
};

class ScaledLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ScaledLength, RoundsToTheNearestPixel) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(DisplayScale(c.dpi).Of(c.formPixels), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledLength,
    ::testing::Values(LengthCase{"FormDpiKeepsEveryPixel", 96, 359, 359},
                      LengthCase{"OneAndAHalf", 144, 360, 540},
                      LengthCase{"HalfRoundsUp", 144, 1, 2},
                      LengthCase{"HalfOfANegativeRoundsAway", 144, -1, -2},
                      LengthCase{"OneAndAQuarterBelowHalf", 120, 1, 1},
                      LengthCase{"OneAndAQuarterAboveHalf", 120, 3, 4},
                      LengthCase{"Double", 192, 17, 34},
                      LengthCase{"NoDpiIsTheForms", 0, 29, 29},
                      LengthCase{"LargestOnScreens", 480, 520, 2600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayScale, TheWindowAt144DpiIs540By780) {
  const Size size = DisplayScale(144).Of(Size{360, 520});
  EXPECT_EQ(size.width, 540);
  EXPECT_EQ(size.height, 780);
}

// Two controls side by side, the second starting where the first ends, at
// odd places where each scaled alone would round apart.
TEST(DisplayScale, TouchingRectanglesStillTouch) {
  for (const int dpi : {120, 144, 168, 192}) {
    const DisplayScale scale(dpi);
    const Rect first = scale.Of(Rect{7, 3, 249, 25});
    const Rect second = scale.Of(Rect{256, 28, 1, 1});
    EXPECT_EQ(first.left + first.width, second.left) << dpi;
    EXPECT_EQ(first.top + first.height, second.top) << dpi;
    EXPECT_GE(second.width, 1) << dpi;
  }
}

}  // namespace
}  // namespace board
