#include "plot/axis_ticks.h"

#include <gtest/gtest.h>

namespace plot {
namespace {

TEST(NiceAxisTest, RoundStepsThatCoverTheData) {
  const struct {
    double low, high;
    int target;
    double min, max, step;
    int decimals;
  } cases[] = {
      {0.65, 3.23, 8, 0.5, 3.5, 0.5, 1},  // 2.58 / 8 = 0.32: the next round step is 0.5
      {0.0, 186.37, 6, 0.0, 200.0, 50.0, 0},  {-9.2, 9.2, 4, -10.0, 10.0, 5.0, 0},
      {0.2, 1.6, 8, 0.2, 1.6, 0.2, 1},        {5.0, 5.0, 6, 4.4, 5.6, 0.2, 1},  // widened to 4.5 .. 5.5 first
      {0.0, 0.0, 4, -0.5, 0.5, 0.5, 1},       {1200.0, 1260.0, 6, 1200.0, 1260.0, 10.0, 0},
      {0.0, 0.0042, 4, 0.0, 0.006, 0.002, 3},
  };
  for (const auto& c : cases) {
    const Axis axis = NiceAxis(c.low, c.high, c.target);
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.min, c.min) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.max, c.max) << c.low << " " << c.high;
    EXPECT_EQ(axis.decimals, c.decimals) << c.low << " " << c.high;
    EXPECT_LE(axis.min, c.low);
    EXPECT_GE(axis.max, c.high);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.min);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.max);
  }
}

}  // namespace
}  // namespace plot
