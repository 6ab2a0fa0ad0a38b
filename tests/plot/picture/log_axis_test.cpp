#include "plot/picture/log_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

std::vector<std::string> Labels(const LogAxis& axis) {
  std::vector<std::string> labels;
  for (const LogTick& tick : axis.ticks) {
    if (!tick.label.empty()) labels.push_back(tick.label);
  }
  return labels;
}

TEST(LogAxisTest, DecadeOfAtTheBoundaries) {
  const struct {
    double v;
    int decade;
  } cases[] = {
      {1.0, 0},   {9.999999999999998, 0}, {10.0, 1},    {999.9, 2}, {1000.0, 3}, {0.001, -3}, {0.00099, -4}, {0.7, -1},
      {11300, 4}, {1e-320, -300},         {1e305, 300},
  };
  for (const auto& c : cases) EXPECT_EQ(DecadeOf(c.v), c.decade) << c.v;
}

TEST(LogAxisTest, TickLabels) {
  const struct {
    int mantissa, k;
    const char* label;
  } cases[] = {
      {1, 0, "1"},      {1, 3, "1000"}, {5, 5, "500000"}, {2, -2, "0.02"},
      {1, -3, "0.001"}, {1, 6, "10⁶"},  {5, 7, "5·10⁷"},  {1, -12, "10⁻¹²"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogTickLabel(c.mantissa, c.k), c.label) << c.mantissa << "e" << c.k;
}

TEST(LogAxisTest, EndsAndLabelsFollowTheSpan) {
  const struct {
    double low, high, min, max;
    std::vector<std::string> labels;
  } cases[] = {
      // The station with 0.7 .. 11 300 m3/s: decades only.
      {0.7, 11300, 0.5, 20000, {"1", "10", "100", "1000", "10000"}},
      // The sample: up to three decades, so 2 and 5 as well.
      {4.46, 186.37, 2, 200, {"2", "5", "10", "20", "50", "100", "200"}},
      {0.03, 8, 0.02, 10, {"0.02", "0.05", "0.1", "0.2", "0.5", "1", "2", "5", "10"}},
      // Within one decade every tick is labelled.
      {12, 38, 10, 50, {"10", "20", "30", "40", "50"}},
      // A single value still gets an axis around it.
      {5, 5, 5, 10, {"5", "6", "7", "8", "9", "10"}},
      {1, 1, 1, 5, {"1", "2", "3", "4", "5"}},
      // Twelve decades: every other decade label, all written as powers
      // once one must be.
      {1e-3, 1e9, 1e-3, 1e9, {"10⁻³", "10⁻¹", "10¹", "10³", "10⁵", "10⁷", "10⁹"}},
      // Less than a factor of four: round steps between the ends.
      {10.5, 19.6, 10, 20, {"10", "12", "14", "16", "18", "20"}},
      {0.35, 0.9, 0.2, 1, {"0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
  };
  for (const auto& c : cases) {
    const LogAxis axis = LogScale(c.low, c.high);
    EXPECT_EQ(axis.min, c.min) << c.low;
    EXPECT_EQ(axis.max, c.max) << c.low;
    EXPECT_EQ(axis.ticks.front().value, axis.min) << c.low;
    EXPECT_EQ(axis.ticks.back().value, axis.max) << c.low;
    EXPECT_EQ(Labels(axis), c.labels) << c.low;
  }
}

TEST(LogAxisTest, TicksAreExactMultiplesOfPowersOfTen) {
  const LogAxis axis = LogScale(0.03, 4000);
  std::vector<double> decades;
  for (const LogTick& tick : axis.ticks) {
    if (tick.decade) decades.push_back(tick.value);
  }
  EXPECT_EQ(decades, (std::vector<double>{0.1, 1, 10, 100, 1000}));
  EXPECT_EQ(axis.ticks.size(), 8u + 9 * 4 + 5);  // 0.02 .. 0.09, four whole decades, 1000 .. 5000
}

TEST(LogAxisTest, HostileRangesStayBounded) {
  // Zero, negative and non-finite ends, and the widest range, give a usable axis.
  for (auto [low, high] : {std::pair{0.0, 10.0}, {-5.0, 10.0}, {1.0, 0.0}, {0.0, 0.0}, {1e-320, 1e308}}) {
    const LogAxis axis = LogScale(low, high);
    EXPECT_GT(axis.min, 0) << low << " " << high;
    EXPECT_LT(axis.min, axis.max) << low << " " << high;
    EXPECT_LT(axis.ticks.size(), 1000u) << low << " " << high;
  }
  const LogAxis wide = LogScale(1e-320, 1e308);
  for (const LogTick& tick : wide.ticks) EXPECT_TRUE(tick.decade);
}

TEST(LogAxisTest, FractionsByLogarithm) {
  const LogAxis axis = LogScale(1, 100);
  EXPECT_EQ(LogFraction(axis, 1), 0.0);
  EXPECT_EQ(LogFraction(axis, 100), 1.0);
  EXPECT_NEAR(LogFraction(axis, 10), 0.5, 1e-15);
  EXPECT_LT(LogFraction(axis, 0.5), 0.0);
}

}  // namespace
}  // namespace plot
