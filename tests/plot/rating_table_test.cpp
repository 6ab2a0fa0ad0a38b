#include "plot/rating_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace plot {
namespace {

TEST(RatingTableTest, RunsFromTheSmallestToTheLargestStage) {
  const struct {
    double h_min, h_max, step;
    std::vector<double> stages;
  } cases[] = {
      // k * step lands on the largest stage only after rounding.
      {0.5, 1.2, 0.1, {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2}},
      {0.65, 1.0, 0.1, {0.65, 0.75, 0.85, 0.95, 1.0}},
      {0.65, 3.23, 1.0, {0.65, 1.65, 2.65, 3.23}},
      {1.0, 1.0, 0.1, {1.0}},
      {1.0, 2.0, 5.0, {1.0, 2.0}},
      // A step a billion times the range still starts at the smallest stage.
      {0.65, 3.23, 1e10, {0.65, 3.23}},
      {0.65, 3.23, 1e300, {0.65, 3.23}},
  };
  QuadraticModel identity;  // Q = H
  identity.a1 = 1.0;
  for (const auto& c : cases) {
    ASSERT_EQ(TableRowCount(c.h_min, c.h_max, c.step), c.stages.size()) << c.h_min << " " << c.step;
    const std::vector<TableRow> rows = RatingTable(c.h_min, c.h_max, c.step, nullptr, &identity);
    ASSERT_EQ(rows.size(), c.stages.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_NEAR(rows[k].h, c.stages[k], 1e-12) << k;
      EXPECT_FALSE(rows[k].q_power);
      EXPECT_EQ(rows[k].q_quadratic, rows[k].h);
    }
    EXPECT_EQ(rows.back().h, c.h_max);
  }
}

TEST(RatingTableTest, AHugeCountIsReportedNotBuilt) { EXPECT_GT(TableRowCount(0.0, 1.0, 1e-9), kMaxTableRows); }

TEST(RatingTableTest, StageDecimalsCoverTheStartAndTheStep) {
  EXPECT_EQ(StageDecimals(0.65, 0.1), 2);
  EXPECT_EQ(StageDecimals(1.0, 0.25), 2);
  EXPECT_EQ(StageDecimals(2.0, 1.0), 0);
  EXPECT_EQ(StageDecimals(0.1, 1e-12), 10);
}

}  // namespace
}  // namespace plot
