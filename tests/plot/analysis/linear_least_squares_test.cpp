#include "plot/analysis/linear_least_squares.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "plot/analysis/quantiles.h"
#include "plot/analysis/student_t95_table.h"

namespace plot {
namespace {

TEST(LinearLeastSquaresTest, OneRegressorGivesTheTextbookCovariance) {
  const std::vector<double> x = {0, 1, 2, 3};
  const std::vector<double> y = {1, 3, 4, 7};
  const auto fit = FitLinear(y, x);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->intercept, 0.9, 1e-15);
  EXPECT_NEAR(fit->slope[0], 1.9, 1e-15);
  EXPECT_NEAR(fit->residual_sum_of_squares, 0.7, 1e-15);
  // Standard errors and a prediction spread as numpy.linalg gives them.
  const double sigma2 = fit->residual_sum_of_squares / 2;
  EXPECT_NEAR(std::sqrt(sigma2 * Spread(*fit, 1, 0)), 0.49497474683058323, 1e-15);
  EXPECT_NEAR(std::sqrt(sigma2 * Spread(*fit, 0, 1)), 0.26457513110645903, 1e-15);
  EXPECT_NEAR(std::sqrt(sigma2 * (1 + Spread(*fit, 1, 5))), 1.1379806676741042, 1e-14);
}

TEST(LinearLeastSquaresTest, KeepsItsAccuracyFarFromTheOrigin) {
  // y = 1 + 2z + 3z^2 about z = H - 400: exact, whatever the datum.
  std::vector<double> h, z, z2, y;
  for (int i = 0; i < 12; ++i) {
    h.push_back(400.0 + 0.25 * i);
    z.push_back(h.back() - 401.375);
    z2.push_back(z.back() * z.back());
    y.push_back(1 + 2 * z.back() + 3 * z2.back());
  }
  const auto fit = FitLinear(y, z, z2);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->intercept, 1.0, 1e-12);
  EXPECT_NEAR(fit->slope[0], 2.0, 1e-12);
  EXPECT_NEAR(fit->slope[1], 3.0, 1e-12);
  EXPECT_LT(fit->residual_sum_of_squares, 1e-24);
  // Formed in every walk, the regressors give the stored ones' bits.
  const auto formed = FitCentredQuadratic(y, h, 401.375);
  ASSERT_TRUE(formed);
  for (const auto& [stored, again] : {std::pair{fit->intercept, formed->intercept},
                                      {fit->slope[1], formed->slope[1]},
                                      {fit->inverse[0][1], formed->inverse[0][1]},
                                      {fit->residual_sum_of_squares, formed->residual_sum_of_squares}}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(again));
  }
}

TEST(LinearLeastSquaresTest, RefusesUndeterminedFits) {
  const std::vector<double> y = {1, 2, 3};
  const std::vector<double> constant = {2, 2, 2};
  const std::vector<double> x = {1, 2, 3};
  const std::vector<double> proportional = {2, 4, 6};
  const std::vector<double> with_nan = {1, NAN, 3};
  EXPECT_FALSE(FitLinear(y, constant));
  EXPECT_FALSE(FitLinear(y, x, proportional));
  EXPECT_FALSE(FitLinear(y, with_nan));
  EXPECT_FALSE(FitLinear(std::vector<double>{1, 2}, std::vector<double>{1, 2}, std::vector<double>{1, 4}));
  EXPECT_FALSE(FitLinear(std::vector<double>{1}, std::vector<double>{1}));
}

TEST(QuantilesTest, AgreeWithTheClosedFormsAndTables) {
  // One and two degrees of freedom have closed forms.
  EXPECT_NEAR(StudentT95(1), std::tan(0.475 * 3.141592653589793), 1e-13);
  EXPECT_NEAR(StudentT95(2), 0.95 / std::sqrt(2 * 0.975 * 0.025), 1e-14);
  EXPECT_NEAR(StudentT95(10), 2.228138851986274, 1e-14);
  // z(0.975)^2 = 3.8414588206941259584: to the last bit, as are the others.
  EXPECT_EQ(ChiSquared95OneDegree(), 3.841458820694126);
  EXPECT_EQ(StudentT95(2), 4.302652729749464);
  EXPECT_TRUE(std::isnan(StudentT95(0)));
  EXPECT_TRUE(std::isnan(StudentT95(NAN)));
  EXPECT_TRUE(std::isnan(StudentT95(-3)));
}

TEST(QuantilesTest, TheTableOfWholeDegreesIsTheComputation) {
  for (int d = 1; d <= kStudentT95Tabled + 1; ++d) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(StudentT95(d)), std::bit_cast<std::uint64_t>(StudentT95Computed(d))) << d;
  }
  EXPECT_EQ(std::bit_cast<std::uint64_t>(StudentT95(2.5)), std::bit_cast<std::uint64_t>(StudentT95Computed(2.5)));
}

}  // namespace
}  // namespace plot
