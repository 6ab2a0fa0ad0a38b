#include "plot/base/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plot {
namespace {

TEST(PortableMathTest, Log1pKeepsTheDigitsOfSmallArguments) {
  const struct {
    double x, expected;
  } cases[] = {
      {1e-20, 1e-20},
      {1e-10, 9.999999999500001e-11},
      {1e-5, 9.999950000333332e-06},
      {0.5, 0.4054651081081644},
      {1e8, 18.420680753952364},
  };
  for (const auto& c : cases) EXPECT_NEAR(Log1p(c.x), c.expected, 1e-15 * c.expected) << c.x;
}

TEST(PortableMathTest, SearchLog1pIsWithinThreeUnitsOfTheLastPlace) {
  // Every octave of 1 + x from the smallest x to the largest the searches
  // meet, each at several points, and the edges of the reduction.
  std::vector<double> xs = {0.0, 1e-300, 0x1p-53, 0x1p-52, 0.41421356237309503, 0.41421356237309515, 1.0, 3.0};
  for (double x = 1e-20; x < 1e12; x *= 1.0137) xs.push_back(x);
  for (const double x : xs) {
    const double expected = Log1p(x);
    const double got = SearchLog1p(x);
    const double unit = std::nextafter(expected, INFINITY) - expected;
    EXPECT_LE(std::fabs(got - expected), 3 * unit) << x;
  }
}

TEST(PortableMathTest, PowersAndExponentsOfTen) {
  EXPECT_EQ(TenTo(0), 1.0);
  EXPECT_EQ(TenTo(22), 1e22);
  EXPECT_EQ(TenTo(-2), 0.01);
  EXPECT_EQ(TenTo(-9), 1e-9);
  const struct {
    double v;
    int e;
  } cases[] = {{1.0, 0}, {9.999, 0}, {10.0, 1}, {999.9, 2}, {1000.0, 3}, {0.01, -2}, {0.0099, -3}, {1e-300, -300}};
  for (const auto& c : cases) EXPECT_EQ(DecimalExponent(c.v), c.e) << c.v;
}

}  // namespace
}  // namespace plot
