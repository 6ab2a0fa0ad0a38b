#include "plot/base/value_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/bits.h"

namespace plot {
namespace {

using test_support::Bits;

// The bits std::minmax_element gives, the sign of a zero included, for
// lengths on and off a whole number of lanes.
TEST(ValueRangeTest, GivesMinmaxElementsBits) {
  const std::vector<std::vector<double>> cases = {
      {2.5},
      {3, 1, 2},
      {1, 2, 3, 4, 5, 6, 7, 8, 9},
      {9, 8, 7, 6, 5, 4, 3, 2, 1, -4},
      {1, -0.0, 0.0, 0.5},
      {-1, 0.0, -0.0, 0.0, -0.0, -0.0},
      {-0.0, -0.0, -0.0, -0.0, 0.0, 0.0, 0.0, 0.0, -0.0},
      {0.0, 5, 1, -0.0, 7, 7, 2, 3, -2, 6.5},
      {1, 1, 0.0, 1, -0.0},
      {-1, -1, -1, -1, 0.0, -0.0},
  };
  for (const std::vector<double>& values : cases) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const Range range = RangeOf(values);
    EXPECT_EQ(Bits(range.min), Bits(*low)) << values.size() << " values from " << values[0];
    EXPECT_EQ(Bits(range.max), Bits(*high)) << values.size() << " values from " << values[0];
  }
}

}  // namespace
}  // namespace plot
