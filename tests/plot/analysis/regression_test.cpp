/*
 * Tests the least-squares fit for a variable number of regressors: against the separate
 * two-regressor fit, on data with known coefficients, and on designs it must refuse. The
 * regressors come from a callback that fills one row at a time, and a design that does not
 * determine the coefficients gives an empty result.
 */
#include "plot/analysis/regression.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "plot/analysis/linear_least_squares.h"

namespace plot {
namespace {

TEST(RegressionTest, AgreesWithTheTwoRegressorFit) {
  const std::vector<double> v1 = {0.1, 0.4, 0.5, 0.9, 1.3, 1.4, 2.0};
  const std::vector<double> v2 = {1.0, 0.2, 0.7, 0.1, 0.9, 0.3, 0.6};
  const std::vector<double> y = {1.2, 1.9, 2.6, 2.8, 4.4, 3.9, 5.3};
  const auto line = FitLinear(y, v1, v2);
  // The callback writes only the regressors of pair i; the intercept is fitted without a column of
  // its own.
  const auto many = FitRegression(y, 2, [&](std::size_t i, double* v) {
    v[0] = v1[i];
    v[1] = v2[i];
  });
  ASSERT_TRUE(line && many);
  EXPECT_NEAR(many->intercept, line->intercept, 1e-13);
  EXPECT_NEAR(many->slope[0], line->slope[0], 1e-13);
  EXPECT_NEAR(many->slope[1], line->slope[1], 1e-13);
  EXPECT_NEAR(many->residual_sum_of_squares, line->residual_sum_of_squares, 1e-13);
  const std::array<double, 2> w = {0.7, 0.4};
  EXPECT_NEAR(Spread(*many, 1.0, w), Spread(*line, 1.0, 0.7, 0.4), 1e-13);
  // All weights but the last are zero, so an error in the second regressor's part cannot hide
  // behind the others.
  EXPECT_NEAR(Spread(*many, 0.0, std::array<double, 2>{0.0, 1.0}), Spread(*line, 0.0, 0.0, 1.0), 1e-13);
}

TEST(RegressionTest, FitsExactlyAndRefusesUndeterminedDesigns) {
  // y = 1 + 2 v1 - v2 + 0.5 v3.
  std::vector<double> y;
  const auto row = [](std::size_t i, double* v) {
    const double s = static_cast<double>(i);
    v[0] = s;
    v[1] = s * s;
    v[2] = 1.0 / (s + 1.0);
  };
  // Six pairs for four coefficients, so the exact fit is not forced by the count. Pair 2 has
  // regressors 2, 4 and 1/3, giving y = 1 + 4 - 4 + 1/6.
  for (std::size_t i = 0; i < 6; ++i) {
    double v[3];
    row(i, v);
    y.push_back(1.0 + 2.0 * v[0] - v[1] + 0.5 * v[2]);
  }
  const auto fit = FitRegression(y, 3, row);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->intercept, 1.0, 1e-11);
  EXPECT_NEAR(fit->slope[2], 0.5, 1e-11);
  EXPECT_NEAR(fit->residual_sum_of_squares, 0.0, 1e-20);

  const struct {
    const char* what;
    std::size_t n;
    int regressors;
    void (*row)(std::size_t, double*);
  } refused[] = {
      {"fewer pairs than coefficients", 3, 3,
       [](std::size_t i, double* v) { v[0] = i, v[1] = i * i, v[2] = 1.0 / (i + 1); }},
      {"a constant regressor", 6, 2, [](std::size_t i, double* v) { v[0] = i, v[1] = 3.0; }},
      {"proportional regressors", 6, 3, [](std::size_t i, double* v) { v[0] = i, v[1] = i * i, v[2] = 2.0 * i + 1.0; }},
  };
  // Three pairs cannot fix four coefficients; a constant 3 is a multiple of the intercept's
  // column; 2i + 1 is twice the first regressor plus that column.
  for (const auto& c : refused) {
    EXPECT_FALSE(FitRegression(std::span(y.data(), c.n), c.regressors, c.row)) << c.what;
  }
}

}  // namespace
}  // namespace plot
