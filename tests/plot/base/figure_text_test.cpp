#include "plot/base/figure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace plot {
namespace {

TEST(FigureTextTest, FewestDigitsThatStayHonestAndApart) {
  EXPECT_EQ(Fewest(0.368888018505687, 0.001), "0.369");
  EXPECT_EQ(Fewest(396.5512345, 0.001), "396.551");
  EXPECT_EQ(Fewest(0.30000000000000004, 1e-9), "0.3");
  EXPECT_EQ(Fewest(-7.47105783365284, 0.01), "\u22127.47");
  EXPECT_EQ(Fewest(186.37000000000001, 0.18637), "186.4");
  EXPECT_EQ(Fewest(1000000, 1), "10\u2076");
  EXPECT_EQ(Fewest(0.00012, 1e-9), "1.2\u00b710\u207b\u2074");
  EXPECT_EQ(Fewest(0, 0), "0");
  // The ends of a range that rounds to one figure are told apart.
  EXPECT_EQ(Fewest(97.91, 0.01, {97.94}), "97.91");
  EXPECT_EQ(Fewest(97.94, 0.01, {97.91}), "97.94");
  EXPECT_EQ(Fewest(97.9, 0.01, {97.9}), "97.9");
  EXPECT_EQ(FewestPowers(0.002, 1e-9), "2\u00b710\u207b\u00b3");
  EXPECT_EQ(FewestPowers(-3.5e-12, 1e-20), "\u22123.5\u00b710\u207b\u00b9\u00b2");
}

}  // namespace
}  // namespace plot
