#include "plot/analysis/weighted_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plot {
namespace {

// Gaugings about Q = 3.1 (H - 0.25)^1.8 with a scatter of their own of 3 to
// 15 % and a remnant of about 6 % in ln Q (fixed pseudo-random numbers).
struct Sample {
  std::vector<double> h, q, u;
};

Sample Gaugings(double remnant) {
  Sample s;
  unsigned state = 12345;
  const auto uniform = [&] {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) & 0xFFFF) / 65536.0;
  };
  const auto normal = [&] { return std::sqrt(-2.0 * std::log(1.0 - uniform())) * std::cos(6.283185307 * uniform()); };
  for (int i = 0; i < 40; ++i) {
    const double h = 0.6 + 2.5 * uniform();
    const double u = 3.0 + 12.0 * uniform();
    s.h.push_back(h);
    s.u.push_back(u);
    s.q.push_back(3.1 * std::pow(h - 0.25, 1.8) * std::exp(u / 196.0 * normal() + remnant * normal()));
  }
  return s;
}

// -2 ln L maximised over ln a and m by the normal equations about the
// origin, for a given sigma_r: another route to the same likelihood.
double ProfileByNormalEquations(const Sample& g, const std::vector<double>& s, double b, double sigma, double* alpha,
                                double* m) {
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    const double w = 1.0 / (s[i] * s[i] + sigma * sigma);
    const double x = std::log(g.h[i] - b);
    const double y = std::log(g.q[i]);
    sw += w, sx += w * x, sy += w * y, sxx += w * x * x, sxy += w * x * y;
  }
  *m = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
  *alpha = (sy - *m * sx) / sw;
  double cost = 0;
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    const double v = s[i] * s[i] + sigma * sigma;
    const double r = std::log(g.q[i]) - *alpha - *m * std::log(g.h[i] - b);
    cost += std::log(v) + r * r / v;
  }
  return cost;
}

TEST(WeightedPowerTest, TheRemnantErrorMaximisesTheLikelihoodOnAGrid) {
  for (const double remnant : {0.06, 0.0}) {
    const Sample g = Gaugings(remnant);
    const std::vector<double> s = RelativeStandardUncertainties(g.u, g.q, UncertaintyKind::kRelative);
    const auto fit = WeightedPowerFit(g.h, g.q, s, 0.25);
    ASSERT_TRUE(fit);
    double best = INFINITY, best_sigma = 0, alpha = 0, m = 0;
    constexpr double kStep = 1e-5;
    for (double sigma = 0; sigma < 0.3; sigma += kStep) {
      double a_here = 0, m_here = 0;
      const double cost = ProfileByNormalEquations(g, s, 0.25, sigma, &a_here, &m_here);
      if (cost < best) best = cost, best_sigma = sigma, alpha = a_here, m = m_here;
    }
    EXPECT_NEAR(fit->sigma_remnant, best_sigma, 2 * kStep) << remnant;
    EXPECT_LE(fit->minus_two_log_likelihood, best + 1e-9) << remnant;
    EXPECT_NEAR(fit->ln_a.value, alpha, 1e-4) << remnant;
    EXPECT_NEAR(fit->m.value, m, 1e-4) << remnant;
    EXPECT_NEAR(fit->a.value, std::exp(fit->ln_a.value), 1e-12 * fit->a.value);
    EXPECT_NEAR(fit->m.upper - fit->m.value, 1.96 * fit->m.se, 1e-12);
    if (remnant > 0) {
      EXPECT_NEAR(fit->sigma_remnant, remnant, 0.03);
    }
  }
}

TEST(WeightedPowerTest, BEstimatedIsTheMinimumOfTheProfileOverB) {
  const Sample g = Gaugings(0.03);
  const std::vector<double> s = RelativeStandardUncertainties(g.u, g.q, UncertaintyKind::kRelative);
  const auto fit = WeightedPowerFit(g.h, g.q, s, std::nullopt);
  ASSERT_TRUE(fit);
  EXPECT_TRUE(fit->b_estimated);
  EXPECT_NEAR(fit->b, 0.25, 0.15);
  // Neighbours of b^ on either side, each with its own remnant, fit no better.
  for (const double db : {-1e-3, 1e-3}) {
    const auto beside = WeightedPowerFit(g.h, g.q, s, fit->b + db);
    ASSERT_TRUE(beside);
    EXPECT_GT(beside->minus_two_log_likelihood, fit->minus_two_log_likelihood) << db;
  }
  // A stage with no flow above the unbounded b^ keeps b^ at or above it.
  const auto bounded = WeightedPowerFit(g.h, g.q, s, std::nullopt, fit->b + 0.05);
  if (bounded) {
    EXPECT_GE(bounded->b, fit->b + 0.05);
  }
}

TEST(WeightedPowerTest, AbsoluteAndRelativeUncertaintiesOfTheSameGaugingsAgree) {
  const Sample g = Gaugings(0.06);
  std::vector<double> absolute;
  for (std::size_t i = 0; i < g.q.size(); ++i) absolute.push_back(g.u[i] / 100.0 * g.q[i]);
  const std::vector<double> relative = RelativeStandardUncertainties(g.u, g.q, UncertaintyKind::kRelative);
  const std::vector<double> from_absolute = RelativeStandardUncertainties(absolute, g.q, UncertaintyKind::kAbsolute);
  for (std::size_t i = 0; i < g.q.size(); ++i) EXPECT_NEAR(from_absolute[i], relative[i], 1e-15);
  EXPECT_NEAR(relative[0], g.u[0] / 196.0, 1e-15);
}

TEST(WeightedPowerTest, NoFitWithoutTwoStages) {
  const std::vector<double> h{1.0, 1.0, 1.0}, q{2.0, 2.1, 1.9}, s{0.05, 0.05, 0.05};
  EXPECT_FALSE(WeightedPowerFit(h, q, s, 0.0));
  EXPECT_FALSE(WeightedPowerFit(std::vector<double>{1.0}, std::vector<double>{2.0}, std::vector<double>{0.05}, 0.0));
}

}  // namespace
}  // namespace plot
