#include "plot/analysis/stage_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "plot/analysis/model_choice.h"

namespace plot {
namespace {

// Gaugings about Q = 3.1 (H - 0.25)^1.8 whose scatter in ln Q is
// exp(ln_sd + slope (H - 1.85)) (fixed pseudo-random numbers).
struct Sample {
  std::vector<double> h, q;
};

Sample Gaugings(double ln_sd, double slope, int n = 60) {
  Sample s;
  unsigned state = 2718;
  const auto uniform = [&] {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) & 0xFFFF) / 65536.0;
  };
  const auto normal = [&] { return std::sqrt(-2.0 * std::log(1.0 - uniform())) * std::cos(6.283185307 * uniform()); };
  for (int i = 0; i < n; ++i) {
    const double h = 0.6 + 2.5 * uniform();
    s.h.push_back(h);
    s.q.push_back(3.1 * std::pow(h - 0.25, 1.8) * std::exp(std::exp(ln_sd + slope * (h - 1.85)) * normal()));
  }
  return s;
}

// -ln L written out, without the profile the fit uses.
double MinusLogLikelihood(const Sample& g, double b, double alpha, double m, double eta0, double eta1, double centre) {
  double cost = 0.0;
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    const double s = eta0 + eta1 * (g.h[i] - centre);
    const double r = std::log(g.q[i]) - alpha - m * std::log(g.h[i] - b);
    cost += s + 0.5 * r * r * std::exp(-2.0 * s) + 0.5 * std::log(2.0 * std::numbers::pi);
  }
  return cost;
}

TEST(StageErrorTest, TheFitIsTheLikelihoodsMaximumAndFindsHowTheScatterChanges) {
  struct Case {
    const char* what;
    double ln_sd, slope;
    std::optional<double> b;
    int sign;  // of eta1, 0: its interval holds 0
  };
  const Case cases[] = {
      {"growing, b given", -3.5, 1.2, 0.25, 1},
      {"growing, b estimated", -3.5, 1.2, std::nullopt, 1},
      {"shrinking, b given", -3.0, -1.0, 0.25, -1},
      {"constant, b given", -3.0, 0.0, 0.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample g = Gaugings(c.ln_sd, c.slope);
    const Expected<StagePower> fit = FitStagePower(g.h, g.q, c.b);
    ASSERT_TRUE(fit) << fit.failure().reason;
    const double at_fit =
        MinusLogLikelihood(g, fit->b, fit->ln_a.value, fit->m.value, fit->eta0.value, fit->eta1.value, fit->centre);
    EXPECT_NEAR(-at_fit, fit->log_likelihood, 1e-9 * std::abs(at_fit));
    // Every parameter moved by a step either way lowers the likelihood.
    for (int p = 0; p < (c.b ? 4 : 5); ++p) {
      for (const double step : {-1e-4, 1e-4}) {
        double v[5] = {fit->ln_a.value, fit->m.value, fit->eta0.value, fit->eta1.value, fit->b};
        v[p] += step;
        EXPECT_GT(MinusLogLikelihood(g, v[4], v[0], v[1], v[2], v[3], fit->centre), at_fit) << p << " " << step;
      }
    }
    EXPECT_EQ(fit->parameters, c.b ? 4 : 5);
    EXPECT_EQ(fit->degrees_of_freedom, 60 - fit->parameters);
    const int found = fit->eta1.lower > 0.0 ? 1 : (fit->eta1.upper < 0.0 ? -1 : 0);
    EXPECT_EQ(found, c.sign) << fit->eta1.lower << " to " << fit->eta1.upper;
    EXPECT_DOUBLE_EQ(fit->sigma_high / fit->sigma_low,
                     std::exp(fit->eta1.value * (*std::max_element(g.h.begin(), g.h.end()) -
                                                 *std::min_element(g.h.begin(), g.h.end()))));
    const Criterion criterion = StageErrorCriterion(fit, 60.0);
    EXPECT_EQ(criterion.parameters, fit->parameters);
    EXPECT_DOUBLE_EQ(criterion.bic, fit->parameters * std::log(60.0) - 2.0 * fit->log_likelihood);
  }
}

TEST(StageErrorTest, TheBandWidensWithTheScatterAtItsStage) {
  const Sample g = Gaugings(-3.5, 1.2);
  const Expected<StagePower> fit = FitStagePower(g.h, g.q, 0.25);
  ASSERT_TRUE(fit);
  // Half-widths in ln Q at the ends of the gaugings, where the curve's own
  // variance is alike and the error's differs by e^(1.2 * 2.5).
  const auto half = [&](double h) {
    const Band band = StagePowerBand(*fit, h);
    EXPECT_LT(band.lower, StagePowerQ(*fit, h));
    EXPECT_GT(band.upper, StagePowerQ(*fit, h));
    return std::log(band.upper / band.lower) / 2.0;
  };
  EXPECT_GT(half(3.0) / half(0.7), 10.0);
  EXPECT_NEAR(half(3.0), fit->t95 * StageSigma(*fit, 3.0), 0.1 * half(3.0));
  EXPECT_TRUE(std::isnan(StagePowerBand(*fit, 0.25).lower));
}

TEST(StageErrorTest, RefusesWhatTheDataCannotCarry) {
  struct Case {
    const char* what;
    std::vector<double> h, q;
    std::optional<double> b;
  };
  const Case cases[] = {
      {"four gaugings", {1.0, 1.5, 2.0, 2.5}, {1.0, 2.0, 3.1, 4.0}, 0.0},
      {"five with b estimated", {1.0, 1.5, 2.0, 2.5, 3.0}, {1.0, 2.0, 3.1, 4.0, 5.2}, std::nullopt},
      {"two stages", {1.0, 1.0, 1.0, 2.0, 2.0, 2.0}, {1.0, 1.1, 0.9, 4.0, 4.2, 3.9}, 0.0},
      // No scatter: sigma goes to 0 and the likelihood has no maximum.
      {"an exact curve", {1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, {1.0, 2.25, 4.0, 6.25, 9.0, 12.25}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(FitStagePower(c.h, c.q, c.b)) << c.what;
  }
}

}  // namespace
}  // namespace plot
