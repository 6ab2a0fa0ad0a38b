/*
 * Checks the power-law fit Q = a(H - b)^m from its parts to the whole: the in-place logarithms of
 * both arrays, the straight line solved through them, then the complete fit with its two
 * correlations. Where rounding or the kind of NaN matters, results are compared bit for bit rather
 * than by value.
 */
#include "fit/power_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fit/agreement_measures.h"
#include "fit/power.h"
#include "support/bits.h"

namespace {

using test_support::Bits;
using test_support::kDefaultNanBits;

struct PowerRun {
  double a, m, linear, special;
};

// Takes the arrays by value, so the fit gets writable copies and the caller's observations stay
// intact.
PowerRun RunPowerBranch(std::vector<double> h, std::vector<double> q, double b) {
  fit::PowerFit fit;
  fit.b = b;
  const fit::AgreementMeasures log_line =
      fit::fit_power_law(static_cast<std::int32_t>(h.size()), h.data(), q.data(), fit);
  return {fit.a, fit.m, log_line.linear_correlation, log_line.special_correlation};
}

TEST(LogTransformTest, RewritesBothArraysInPlace) {
  std::vector<double> h = {3.0, 1.0, 0.5};
  std::vector<double> q = {1.0, 0.0, -1.0};
  fit::log_transform(3, h.data(), q.data(), 1.0);
  EXPECT_EQ(Bits(h[0]), Bits(fit::natural_log(2.0)));
  EXPECT_EQ(h[1], -INFINITY);              // H = b
  EXPECT_EQ(Bits(h[2]), kDefaultNanBits);  // H < b
  EXPECT_EQ(Bits(q[0]), Bits(0.0));
  EXPECT_EQ(q[1], -INFINITY);
  EXPECT_EQ(Bits(q[2]), kDefaultNanBits);
}

TEST(FitLogLineTest, SolvesTheLineInTheWrittenGrouping) {
  const double x[] = {0.1, 0.7, 1.2, 1.9};
  const double y[] = {0.5, 1.1, 1.9, 2.6};
  double intercept = 0.0;
  double m = 0.0;
  // Here D = 4*5.55 - 3.9^2 = 6.99, so m = 8.37/6.99, about 1.197, and the intercept is
  // 2.499/6.99, about 0.358.
  fit::fit_log_line(4, x, y, intercept, m);
  // (Sy*Sxx - Sx*Sxy) / D; the mean form Sy/n - m*Sx/n would end in ...3EE0.
  EXPECT_EQ(Bits(intercept), 0x3FD6E174AEEA3EDE);
  EXPECT_EQ(Bits(m), 0x3FF328A701194536);
}

TEST(PowerFitTest, RecoversAnExactPowerLaw) {
  std::vector<double> h = {1.0, 2.0, 3.0, 4.0, 5.0};
  std::vector<double> q;
  for (const double v : h) q.push_back(2.0 * v * std::sqrt(v));  // Q = 2 H^1.5
  const PowerRun run = RunPowerBranch(h, q, 0.0);
  // Four units in the last place: doubles lie 2^-51 apart just above 2 and 2^-52 apart around 1.5.
  EXPECT_NEAR(run.a, 2.0, 4 * 0x1p-51);
  EXPECT_NEAR(run.m, 1.5, 4 * 0x1p-52);
  EXPECT_NEAR(run.linear, 1.0, 1e-14);
  EXPECT_NEAR(run.special, 1.0, 1e-14);
}

TEST(PowerFitTest, OneObservationGivesNan) {
  // A single point makes D zero, so the slope is 0/0.
  const PowerRun run = RunPowerBranch({2.0}, {3.0}, 0.0);
  EXPECT_TRUE(std::isnan(run.m));
  EXPECT_TRUE(std::isnan(run.a));  // the intercept is NaN or infinite
}

TEST(PowerFitTest, OffsetAboveTheSmallestStageGivesTheDefaultNanEverywhere) {
  // Only H = 1 lies below b, but the NaN from ln(-0.5) spreads through the sums into every result.
  const PowerRun run = RunPowerBranch({1.0, 2.0, 3.0, 4.0}, {2.0, 5.0, 10.0, 17.0}, 1.5);
  EXPECT_EQ(Bits(run.a), kDefaultNanBits);
  EXPECT_EQ(Bits(run.m), kDefaultNanBits);
  EXPECT_EQ(Bits(run.linear), kDefaultNanBits);
  EXPECT_EQ(Bits(run.special), kDefaultNanBits);
}

}  // namespace
