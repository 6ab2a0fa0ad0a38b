/*
 * Checks the standard errors, intervals and bands of the quadratic and power-law fits, mostly
 * through relations that must hold between results rather than stored figures. Gaugings supplies
 * repeatable data; each test hands stages, discharges and coefficients to QuadraticUncertaintyOf
 * or PowerUncertaintyOf, and most then pass the result to the matching band function. Both return
 * an empty optional when the design cannot be solved, so a result is asserted before it is read.
 */
#include "plot/analysis/parameter_uncertainty.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "fit/quadratic_fit.h"
#include "plot/analysis/for_tests.h"
#include "plot/analysis/models.h"
#include "plot/analysis/prediction_band.h"

namespace plot {
namespace {

struct Data {
  std::vector<double> h;
  std::vector<double> q;
};

// Gaugings around Q = 5 (H - datum - 0.2)^1.6 with a fixed zig-zag error.
Data Gaugings(double datum) {
  Data d;
  for (int i = 0; i < 15; ++i) {
    const double h = 0.5 + 0.2 * i;
    d.h.push_back(datum + h);
    // The factor cycles through 0.97, 1 and 1.03, five times each over the 15 gaugings. The lowest
    // stage is 0.5, so the base h - 0.2 stays at 0.3 or more.
    d.q.push_back(5.0 * std::pow(h - 0.2, 1.6) * (1.0 + 0.03 * ((i % 3) - 1)));
  }
  return d;
}

TEST(ParameterUncertaintyTest, TheQuadraticsCovarianceDoesNotDependOnTheDatum) {
  // 400 m above the datum the raw normal equations have lost every digit
  // of the covariance; the centred ones keep them.
  std::optional<QuadraticUncertainty> at[2];
  const double datums[2] = {0.0, 400.0};
  for (int k = 0; k < 2; ++k) {
    const Data d = Gaugings(datums[k]);
    double a0 = 0, a1 = 0, a2 = 0;
    fit::fit_quadratic(static_cast<std::int32_t>(d.h.size()), d.h.data(), d.q.data(), a0, a1, a2);
    at[k] = QuadraticUncertaintyOf(d.h, d.q, a0, a1, a2);
    ASSERT_TRUE(at[k]);
  }
  // 15 gaugings less three coefficients.
  EXPECT_EQ(at[0]->degrees_of_freedom, 12);
  EXPECT_NEAR(at[1]->sigma, at[0]->sigma, 1e-9 * at[0]->sigma);
  // Only a2 is compared: moving the datum changes the constant and linear coefficients of the same
  // parabola, but not its quadratic one.
  EXPECT_NEAR(at[1]->a2.se, at[0]->a2.se, 1e-9 * at[0]->a2.se);
  for (const double h : {0.5, 1.7, 3.3, 5.0}) {
    const Band low = QuadraticBand(*at[0], h, 10.0);
    const Band high = QuadraticBand(*at[1], 400.0 + h, 10.0);
    EXPECT_NEAR(high.upper - high.lower, low.upper - low.lower, 1e-9) << h;
    EXPECT_NEAR(low.upper - 10.0, 10.0 - low.lower, 1e-12) << h;
  }
  // Wider outside the data than at their middle.
  const auto width = [&](double h) {
    const Band b = QuadraticBand(*at[0], h, 0.0);
    return b.upper - b.lower;
  };
  // The stages run from 0.5 to 3.3, so 1.9 is their middle and 5.0 lies well outside.
  EXPECT_GT(width(5.0), width(1.9));
}

TEST(ParameterUncertaintyTest, PowerIntervalsInLogSpace) {
  const Data d = Gaugings(0.0);
  for (const bool estimated : {false, true}) {
    const auto u = PowerUncertaintyOf(d.h, d.q, 0.2, 5.0, 1.6, estimated);
    ASSERT_TRUE(u);
    // a and m use up two of the 15 gaugings' degrees of freedom, and an estimated b a third.
    EXPECT_EQ(u->degrees_of_freedom, estimated ? 12 : 13);
    EXPECT_GT(u->m.se, 0);
    EXPECT_NEAR(u->m.upper - u->m.value, u->t95 * u->m.se, 1e-15);
    // a's interval is the exponential of ln a's, so it is not symmetric.
    EXPECT_DOUBLE_EQ(u->a.lower, std::exp(u->ln_a.lower));
    EXPECT_DOUBLE_EQ(u->a.upper, std::exp(u->ln_a.upper));
    EXPECT_GT(u->a.upper - u->a.value, u->a.value - u->a.lower);
    // A given b has no standard error, which is reported as NaN rather than 0.
    EXPECT_EQ(std::isnan(u->b.se), !estimated);
    const Band band = PowerBand(*u, 2.0, 14.0);
    // The band is symmetric in ln Q, so its limits are 14 / f and 14 f for some factor f, and
    // their product is 196.
    EXPECT_NEAR(band.lower * band.upper, 14.0 * 14.0, 1e-9);
    // At H = b the logarithm of H - b is not finite, so there is no band.
    EXPECT_TRUE(std::isnan(PowerBand(*u, 0.2, 0.0).lower));
  }
  // Estimating b costs certainty in m and a.
  const auto given = PowerUncertaintyOf(d.h, d.q, 0.2, 5.0, 1.6, false);
  const auto estimated = PowerUncertaintyOf(d.h, d.q, 0.2, 5.0, 1.6, true);
  EXPECT_GT(estimated->m.se, given->m.se);
}

TEST(ParameterUncertaintyTest, ThePowerFitsLogarithmsGiveTheSameBits) {
  // Enough gaugings for the logarithms to be taken in several parts.
  Data d;
  for (int i = 0; i < 200000; ++i) {
    const double h = 0.5 + 1e-5 * i;
    d.h.push_back(h);
    d.q.push_back(5.0 * std::pow(h - 0.2, 1.6) * (1.0 + 0.03 * ((i % 3) - 1)));
  }
  const TwoColumns logs = PowerLogsOf(d.h, d.q, 0.2, 4);
  for (const bool estimated : {false, true}) {
    const auto own = PowerUncertaintyOf(d.h, d.q, 0.2, 5.0, 1.6, estimated, 3);
    const auto shared = PowerUncertaintyOf(d.h, logs.first(), logs.second(), 0.2, 5.0, 1.6, estimated);
    ASSERT_TRUE(own && shared);
    for (const auto& [a, b] : {std::pair{own->sigma, shared->sigma},
                               {own->m.se, shared->m.se},
                               {own->a.lower, shared->a.lower},
                               {own->design.intercept, shared->design.intercept}}) {
      // Comparing bit patterns is stricter than ==, which would let 0 and -0 pass as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << estimated;
    }
    EXPECT_EQ(std::isnan(shared->b.se), !estimated);
  }
}

TEST(ParameterUncertaintyTest, NoDegreesOfFreedomNoIntervals) {
  const std::vector<double> h = {1, 2}, q = {3, 5};
  // Two gaugings less a and m leave 0 degrees of freedom. The curve passes through both, as 3 *
  // 2^0.737 is about 5, so a result exists but its spread is NaN.
  const auto u = PowerUncertaintyOf(h, q, 0.0, 3.0, 0.737, false);
  ASSERT_TRUE(u);
  EXPECT_TRUE(std::isnan(u->sigma));
  EXPECT_TRUE(std::isnan(u->m.se));
  EXPECT_TRUE(std::isnan(u->a.lower));
  EXPECT_TRUE(std::isnan(PowerBand(*u, 1.5, 4.0).upper));
  EXPECT_FALSE(QuadraticUncertaintyOf(h, q, 0, 0, 0));
  // Two equal stages leave no spread in ln(H - b) to determine m, so there is no result at all.
  EXPECT_FALSE(PowerUncertaintyOf(std::vector<double>{1, 1}, q, 0.0, 3.0, 1.0, false));
}

}  // namespace
}  // namespace plot
