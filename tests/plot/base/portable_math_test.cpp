#include "plot/base/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>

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
