/*
 * Checks where PlaceLegend puts a box of given size: inside the plot area, clear of the gaugings,
 * and among the free places where the fewest curve samples lie. If no place is free it returns
 * nothing, and the legend has to go outside.
 */
#include "plot/picture/legend_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace plot {
namespace {

// Left, top, width, height: x runs from 100 to 900 and y from 100 down the page to 500.
const PageBox kArea{100, 100, 800, 400};

std::vector<PagePoint> Diagonal(double x0, double y0, double x1, double y1) {
  std::vector<PagePoint> points;
  for (int k = 0; k <= 40; ++k) points.push_back({x0 + (x1 - x0) * k / 40, y0 + (y1 - y0) * k / 40});
  return points;
}

TEST(LegendPlacementTest, FreeCornerFirst) {
  // With a margin of 10 the left corner is at 100 + 10 = 110 and the right one at 900 - 10 - 200 =
  // 690.
  const struct {
    const char* what;
    std::vector<PagePoint> gaugings;
    double left, top;
  } cases[] = {
      {"rising to the upper right: upper left", Diagonal(100, 500, 900, 100), 110, 110},
      {"falling to the lower right: upper right", Diagonal(100, 100, 900, 500), 690, 110},
      {"nothing there", {}, 110, 110},
  };
  for (const auto& c : cases) {
    const auto box = PlaceLegend(kArea, 200, 80, 10, c.gaugings, 5, {});
    ASSERT_TRUE(box) << c.what;
    EXPECT_EQ(box->left, c.left) << c.what;
    EXPECT_EQ(box->top, c.top) << c.what;
  }
}

TEST(LegendPlacementTest, NoGaugingUnderTheLegend) {
  // Points everywhere but a gap in the middle of the bottom edge.
  std::vector<PagePoint> gaugings;
  for (double x = 105; x < 900; x += 30) {
    for (double y = 105; y < 500; y += 30) {
      if (!(x > 380 && x < 620 && y > 380)) gaugings.push_back({x, y});
    }
  }
  const auto box = PlaceLegend(kArea, 150, 60, 10, gaugings, 5, {});
  ASSERT_TRUE(box);
  // The clearance of 5 is the one given to PlaceLegend.
  for (const PagePoint& p : gaugings) EXPECT_FALSE(box->Contains(p, 5)) << p.x << "," << p.y;
}

TEST(LegendPlacementTest, FewestCurveSamplesAmongFreePlaces) {
  // Both upper corners are free of gaugings; the curve runs through the left one.
  const std::vector<PagePoint> gaugings = Diagonal(300, 480, 700, 480);
  const std::vector<PagePoint> curve = Diagonal(100, 120, 400, 120);
  const auto box = PlaceLegend(kArea, 200, 80, 10, gaugings, 5, curve);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 690);
  EXPECT_EQ(box->top, 110);
}

TEST(LegendPlacementTest, OutsideWhenNothingIsFree) {
  std::vector<PagePoint> everywhere;
  // Points 20 apart leave no gap for a box of 200 by 80.
  for (double x = 100; x <= 900; x += 20) {
    for (double y = 100; y <= 500; y += 20) everywhere.push_back({x, y});
  }
  EXPECT_FALSE(PlaceLegend(kArea, 200, 80, 10, everywhere, 5, {}));
  EXPECT_FALSE(PlaceLegend(kArea, 900, 80, 10, {}, 5, {}));  // wider than the area
}

}  // namespace
}  // namespace plot
