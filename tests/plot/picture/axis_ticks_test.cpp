/*
 * Checks that NiceAxis turns a range and a wished number of steps into round, rising ticks.
 * Ordinary ranges are compared with worked results, tick values with the doubles of their labels,
 * and extreme ranges with limits that must hold whatever the ticks are. A range with a NaN or an
 * infinite end must give no axis.
 */
#include "plot/picture/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plot {
namespace {

// Rounding an end outwards from here would overflow to infinity.
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The range divided by the target is rounded up to 1, 2 or 5 times a power of ten, then the ends
// move out to multiples of that step. For 0 .. 186.37 and target 6, 31.06 becomes 50 and the axis
// ends at 200.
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
    const Axis axis = NiceAxis(c.low, c.high, c.target).value();
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.min, c.min) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.max, c.max) << c.low << " " << c.high;
    EXPECT_EQ(axis.decimals, c.decimals) << c.low << " " << c.high;
    // Compared without tolerance, because data outside the axis by even one bit is not covered.
    EXPECT_LE(axis.min, c.low);
    EXPECT_GE(axis.max, c.high);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.min);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.max);
  }
}

// Each tick is the double nearest its label, not k times a rounded step: a
// tick 1.6800000000000002 would land on another pixel than 1.68.
TEST(NiceAxisTest, TicksAreTheDoublesOfTheirLabels) {
  // Compared exactly, where the test above allows a few units in the last place.
  const Axis axis = NiceAxis(1.62206, 1.77494, 8).value();
  const std::vector<double> expected = {1.62, 1.64, 1.66, 1.68, 1.70, 1.72, 1.74, 1.76, 1.78};
  EXPECT_EQ(axis.ticks, expected);
  const Axis tiny = NiceAxis(3e-5, 9e-5, 6).value();
  EXPECT_EQ(tiny.ticks, (std::vector<double>{3e-5, 4e-5, 5e-5, 6e-5, 7e-5, 8e-5, 9e-5}));
}

// Ranges that once looped for ever or overflowed: every one ends with a
// handful of finite, rising ticks.
TEST(NiceAxisTest, AnyFiniteRangeGivesAFewFiniteTicks) {
  const struct {
    double low, high;
    bool covered;  // false only where covering would pass the largest double
  } cases[] = {
      {0.3, 0.30000000000000004, true},
      {1e17, 100000000000000016.0, true},
      {9007199254740992.0, 9007199254740994.0, true},
      {-1e308, 1e308, true},
      {-kLargest, kLargest, false},
      {1.7e308, 1.7e308, false},
      {kLargest, kLargest, false},
      {-kLargest, -kLargest, false},
      {5e-324, 5e-324, true},
      {1e-323, 3e-323, true},
      {1e-300, 3e-300, true},
      {-0.0, 0.0, true},
  };
  for (const auto& c : cases) {
    // Targets of -5 and 1000 must also give between 2 and 103 ticks, so the wish is not taken
    // literally.
    for (int target : {-5, 4, 6, 8, 1000}) {
      const auto axis = NiceAxis(c.low, c.high, target);
      ASSERT_TRUE(axis) << c.low << " " << c.high;
      ASSERT_GE(axis->ticks.size(), 2u) << c.low << " " << c.high;
      EXPECT_LE(axis->ticks.size(), 103u) << c.low << " " << c.high;
      for (std::size_t i = 0; i < axis->ticks.size(); ++i) {
        ASSERT_TRUE(std::isfinite(axis->ticks[i])) << c.low << " " << c.high;
        // Between neighbouring doubles such as 0.3 and 0.30000000000000004 too fine a step would
        // repeat a tick.
        if (i > 0) {
          EXPECT_LT(axis->ticks[i - 1], axis->ticks[i]) << c.low << " " << c.high;
        }
      }
      EXPECT_EQ(axis->min, axis->ticks.front());
      EXPECT_EQ(axis->max, axis->ticks.back());
      EXPECT_TRUE(std::isfinite(axis->step) && axis->step > 0);
      if (c.covered) {
        EXPECT_TRUE(axis->min <= c.low && axis->max >= c.high) << c.low << " " << c.high;
      }
    }
  }
}

TEST(NiceAxisTest, ANonFiniteRangeHasNoAxis) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first pair is spelled out because the list takes its type from it; bare braces have none.
  for (const auto& [low, high] : {std::pair{nan, 1.0}, {0.0, nan}, {-kInf, 1.0}, {0.0, kInf}, {kInf, kInf}}) {
    EXPECT_FALSE(NiceAxis(low, high, 6)) << low << " " << high;
  }
}

}  // namespace
}  // namespace plot
