#include "plot/analysis/round_stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plot {
namespace {

TEST(RoundStagesTest, RowsAtWholeMultiplesOfTheStep) {
  // `x` marks an extrapolated row.
  const struct {
    double from, to, step, h_min, h_max;
    std::vector<double> stages;
    std::vector<bool> extrapolated;
  } cases[] = {
      {0.65, 3.23, 0.25, 0.65, 3.23, {0.65, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.23}, {}},
      {0.3, 0.5, 0.05, 0.3, 0.5, {0.3, 0.35, 0.4, 0.45, 0.5}, {}},
      // The range wider than the data: the extra rows are extrapolated.
      {0.5, 1.0, 0.25, 0.65, 0.9, {0.5, 0.65, 0.75, 0.9, 1.0}, {true, false, false, false, true}},
      // Narrower: the observed extremes outside it are left out.
      {1.0, 2.0, 0.5, 0.65, 3.23, {1.0, 1.5, 2.0}, {}},
      {131.42, 131.6, 0.1, 131.42, 131.6, {131.42, 131.5, 131.6}, {}},
      {-0.2, 0.1, 0.1, -0.15, 0.1, {-0.2, -0.15, -0.1, 0, 0.1}, {true, false, false, false, false}},
      {1.0, 1.0, 0.1, 1.0, 1.0, {1.0}, {}},
      {1.01, 1.09, 0.1, 1.01, 1.09, {1.01, 1.09}, {}},
      // A step a billion times the range keeps both observed extremes.
      {0.65, 3.23, 1e10, 0.65, 3.23, {0.65, 3.23}, {}},
      {0.65, 3.23, 1e300, 0.65, 3.23, {0.65, 3.23}, {}},
      {1e-10, 2e-10, 1.0, 1e-10, 2e-10, {1e-10, 2e-10}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<TableStage> rows = RoundStages(c.from, c.to, c.step, c.h_min, c.h_max);
    ASSERT_EQ(rows.size(), c.stages.size()) << c.from << " " << c.step;
    EXPECT_EQ(RoundStageCount(c.from, c.to, c.step, c.h_min, c.h_max), static_cast<double>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // The very double of the decimal stage, not k * step's neighbour.
      EXPECT_EQ(rows[k].h, c.stages[k]) << c.step << " row " << k;
      EXPECT_EQ(rows[k].extrapolated, !c.extrapolated.empty() && c.extrapolated[k]) << k;
    }
  }
}

TEST(RoundStagesTest, DecimalPlacesOfShortDecimals) {
  const struct {
    double value;
    std::optional<int> places;
  } cases[] = {
      {0.05, 2},          {131.42, 2}, {2.0, 0}, {5e-05, 5}, {-0.25, 2}, {0.1 / 3, std::nullopt}, {1e300, std::nullopt},
      {1e-15, 15},        {0.0, 0},
      // Below 1e-15 no decimal of 15 places, not 0.
      {1e-16, std::nullopt}, {1.7e-15, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(DecimalPlaces(c.value), c.places) << c.value;
  EXPECT_EQ(MultipleOf(0.05, 7), 0.35);
  EXPECT_EQ(MultipleOf(0.1, 3), 0.3);
  EXPECT_EQ(MultipleOf(0.1 / 3, 3), 0.1 / 3 * 3);
}

TEST(RoundStagesTest, AStepFarBelowOneKeepsItsRowsInTheRange) {
  // A step too fine for the decimals: its multiples as they are, never 0.
  const std::vector<TableStage> rows = RoundStages(1e-15, 2e-15, 1e-16, 1e-15, 2e-15);
  ASSERT_EQ(rows.size(), 11u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_NEAR(rows[k].h, 1e-15 + 1e-16 * static_cast<double>(k), 1e-30) << k;
    EXPECT_FALSE(rows[k].extrapolated) << k;
  }
  // Over metres the count is known to be far too large.
  EXPECT_GT(RoundStageCount(0.65, 3.23, 1e-16, 0.65, 3.23), 1e15);
}

TEST(RoundStagesTest, AHugeCountIsKnownBeforeTheRows) { EXPECT_GT(RoundStageCount(0.0, 1.0, 1e-9, 0.0, 1.0), 1e8); }

}  // namespace
}  // namespace plot
