/*
 * Checks that the rating table puts its rows at the expected stages, flags them correctly and
 * repeats the values of the models it is given, and that StageDecimals yields enough decimals to
 * print those stages.
 */
#include "plot/analysis/rating_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/quadratic_fit.h"
#include "plot/analysis/for_tests.h"

namespace plot {
namespace {

TEST(RatingTableTest, MarksExtrapolatedRowsNegativeQAndStagesBelowB) {
  // Gaugings of a curve that dips below Q = 0 between them.
  const std::vector<double> h = {0.2, 0.4, 1.1, 1.3, 1.6, 1.8};
  // The first five lie on Q = 4 (H - 0.5)(H - 1), negative between 0.5 and 1. The last would be
  // 4.16 there; 3.9 leaves a residual, so the bands have width.
  const std::vector<double> q = {0.96, 0.24, 0.24, 0.96, 2.64, 3.9};
  QuadraticModel quadratic = FitQuadratic(h, q);
  const auto quadratic_u = QuadraticUncertaintyOf(h, q, quadratic.a0, quadratic.a1, quadratic.a2);
  PowerModel power = FitPower(h, q, 0.1);
  const auto power_u = PowerUncertaintyOf(h, q, 0.1, power.a, power.m, false);
  ASSERT_TRUE(quadratic_u && power_u);
  // Holds pointers, so the models and their uncertainties must outlive it.
  const TableModels models{&power, &*power_u, &quadratic, &*quadratic_u};

  const std::vector<TableRow> rows = RatingTable(RoundStages(0.0, 2.0, 0.25, 0.2, 1.8), models);
  std::vector<double> stages;
  for (const TableRow& row : rows) stages.push_back(row.h);
  // Nine multiples of 0.25 from 0 to 2, plus the observed extremes 0.2 and 1.8, which do not count
  // as extrapolated.
  EXPECT_EQ(stages, (std::vector<double>{0, 0.2, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 1.8, 2}));
  for (const TableRow& row : rows) {
    EXPECT_EQ(row.extrapolated, row.h < 0.2 || row.h > 1.8) << row.h;
    ASSERT_TRUE(row.power && row.quadratic);
    EXPECT_EQ(row.power->note == RatingNote::kAtOrBelowB, row.h <= 0.1) << row.h;
    EXPECT_EQ(row.quadratic->note == RatingNote::kNegative, row.quadratic->q < 0) << row.h;
    EXPECT_EQ(row.quadratic->q, QuadraticQ(quadratic, row.h));
    EXPECT_LT(row.quadratic->lower, row.quadratic->q);
    EXPECT_GT(row.quadratic->upper, row.quadratic->q);
    if (row.h > 0.1) {
      EXPECT_EQ(row.power->q, PowerQ(power, row.h));
      EXPECT_LT(row.power->lower, row.power->q);
    }
  }
  EXPECT_EQ(rows[4].quadratic->note, RatingNote::kNegative);  // H = 0.75, between the dip's gaugings
}

TEST(RatingTableTest, StageDecimalsCoverTheStepAndTheObservedExtremes) {
  EXPECT_EQ(StageDecimals(0.25, 0.65, 3.23), 2);
  EXPECT_EQ(StageDecimals(1.0, 1.0, 3.0), 0);
  // The extreme 0.655 needs a third decimal although the step needs one.
  EXPECT_EQ(StageDecimals(0.1, 0.655, 1.0), 3);
  // This step has no short decimal form, so the result is 10 places.
  EXPECT_EQ(StageDecimals(0.1 / 3, 1.0, 2.0), 10);
}

}  // namespace
}  // namespace plot
