// The window's place on the screen: each half-difference is rounded toward
// zero, as integer division does, also where it is negative.

#include "ui/centring.h"

#include <gtest/gtest.h>

namespace board {
namespace {

struct CentringCase {
  const char* name;
  Rect screen;
  Point topLeft;
};

class Centring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(Centring, DividesEachDifferenceByTwo) {
  const CentringCase& c = GetParam();
  EXPECT_EQ(CentredTopLeft(c.screen, {360, 520}), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Centring,
    ::testing::Values(
        CentringCase{"FullHd", {0, 0, 1920, 1080}, {780, 280}},
        CentringCase{"OddDifferences", {0, 0, 1025, 769}, {332, 124}},
        CentringCase{"ScreenNotAtTheOrigin", {100, 50, 801, 601}, {320, 90}},
        CentringCase{
            "ScreenSmallerThanTheWindow", {0, 0, 300, 401}, {-30, -59}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace board
