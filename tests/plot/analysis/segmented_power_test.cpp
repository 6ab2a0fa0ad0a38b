#include "plot/analysis/segmented_power.h"

#include "plot/analysis/for_tests.h"
#include "plot/analysis/run_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/random_inputs.h"

namespace plot {
namespace {

using test_support::Bits;

struct Data {
  std::vector<double> h;
  std::vector<double> q;
};

// n gaugings evenly from 0.3 to 3.0 about Q = 4 (H - 0.1)^1.5, which turns
// into exponent `upper` above a control change at H = 1.2 (continuous
// there), times e^(noise * a standard normal) from a fixed seed.
Data TwoControls(double upper, double noise, int n = 60, double datum = 0.0) {
  test_support::RandomBits random(26);
  Data d;
  const double b = 0.1, x = 1.2, m = 1.5;
  for (int i = 0; i < n; ++i) {
    const double h = 0.3 + 2.7 * i / (n - 1);
    const double low = 4.0 * std::pow(h - b, m);
    const double q = h <= x ? low : 4.0 * std::pow(x - b, m) * std::pow((h - b) / (x - b), upper);
    // Box-Muller.
    const double u1 = 1.0 - random.Uniform(), u2 = random.Uniform();
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    d.h.push_back(datum + h);
    d.q.push_back(q * std::exp(noise * z));
  }
  return d;
}

TEST(SegmentedPowerTest, OneSegmentIsTheOnePowerLawBitForBit) {
  const Data d = TwoControls(1.5, 0.03);
  for (const std::optional<double> b : {std::optional<double>(), std::optional<double>(0.05)}) {
    const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 1, b);
    ASSERT_TRUE(outcome) << outcome.failure().reason;
    const SegmentedPower& s = *outcome;
    double b_used = b.value_or(0.0);
    if (!b) {
      const OffsetEstimate e = EstimateOffset(d.h, d.q);
      ASSERT_EQ(e.state, OffsetState::kEstimated);
      b_used = e.b;
      EXPECT_EQ(Bits(s.offset.lower), Bits(e.lower));
      EXPECT_EQ(Bits(s.offset.upper), Bits(e.upper));
    }
    const PowerModel model = FitPower(d.h, d.q, b_used);
    const auto u = PowerUncertaintyOf(d.h, d.q, b_used, model.a, model.m, !b);
    ASSERT_TRUE(u);
    EXPECT_EQ(Bits(s.b.value), Bits(b_used));
    EXPECT_EQ(Bits(s.segment[0].a.value), Bits(model.a));
    EXPECT_EQ(Bits(s.segment[0].m.value), Bits(model.m));
    EXPECT_EQ(Bits(s.segment[0].m.se), Bits(u->m.se));
    EXPECT_EQ(Bits(s.segment[0].a.lower), Bits(u->a.lower));
    EXPECT_EQ(Bits(s.sigma), Bits(u->sigma));
    EXPECT_EQ(Bits(s.residual_sum_of_squares), Bits(model.on_log_q.residual_sum_of_squares));
    for (const double h : {0.4, 1.7, 3.5}) {
      const double q = PowerQ(model, h);
      EXPECT_EQ(Bits(SegmentedQ(s, h)), Bits(q)) << h;
      EXPECT_EQ(Bits(SegmentedBand(s, h, q).upper), Bits(PowerBand(*u, h, q).upper)) << h;
    }
  }
}

TEST(SegmentedPowerTest, ExactDataGiveTheWorkedExample) {
  // Q = H^2 to H = 6, 6 H above.
  Data d;
  for (int i = 1; i <= 12; ++i) {
    d.h.push_back(i);
    d.q.push_back(i <= 6 ? i * i : 6.0 * i);
  }
  const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 2, 0.0);
  ASSERT_TRUE(outcome) << outcome.failure().reason;
  const SegmentedPower& s = *outcome;
  // The breakpoint to the search's tolerance, about 1.5e-8 of the stage
  // range; the rest follow it.
  EXPECT_NEAR(s.breakpoint[0].value, 6.0, 1e-6);
  EXPECT_NEAR(s.segment[0].m.value, 2.0, 1e-7);
  EXPECT_NEAR(s.segment[1].m.value, 1.0, 1e-7);
  EXPECT_NEAR(s.segment[0].a.value, 1.0, 1e-7);
  EXPECT_NEAR(s.segment[1].a.value, 6.0, 1e-6);
  EXPECT_EQ(s.segment[0].to, s.breakpoint[0].value);
  EXPECT_EQ(s.segment[1].from, s.breakpoint[0].value);
  EXPECT_EQ(SegmentAt(s, 3.0), 0);
  EXPECT_EQ(SegmentAt(s, 9.0), 1);
  EXPECT_NEAR(SegmentedQ(s, 9.0), 54.0, 1e-7);
}

TEST(SegmentedPowerTest, RecoversAChangeOfControlFromNoisyGaugings) {
  const struct {
    const char* what;
    std::optional<double> b;
    double datum;
  } cases[] = {
      {"b given", 0.1, 0.0},
      {"b estimated", std::nullopt, 0.0},
      // 300 m above the datum the search's tolerances follow the stage range.
      {"b estimated, high datum", std::nullopt, 300.0},
  };
  for (const auto& c : cases) {
    const Data d = TwoControls(2.6, 0.02, 60, c.datum);
    const std::optional<double> b = c.b ? std::optional<double>(*c.b + c.datum) : std::nullopt;
    const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 2, b);
    ASSERT_TRUE(outcome) << c.what << ": " << outcome.failure().reason;
    const SegmentedPower& s = *outcome;
    const Breakpoint& x = s.breakpoint[0];
    EXPECT_NEAR(x.value - c.datum, 1.2, 0.08) << c.what;
    EXPECT_FALSE(x.lower_open || x.upper_open) << c.what;
    EXPECT_LT(x.lower, c.datum + 1.2) << c.what;
    EXPECT_GT(x.upper, c.datum + 1.2) << c.what;
    EXPECT_LT(x.lower, x.value) << c.what;
    EXPECT_GT(x.upper, x.value) << c.what;
    for (int i = 0; i < 2; ++i) {
      const Estimate& m = s.segment[i].m;
      EXPECT_NEAR(m.value, i == 0 ? 1.5 : 2.6, 3.0 * m.se) << c.what << " segment " << i;
      EXPECT_NEAR(m.upper - m.value, s.t95 * m.se, 1e-12) << c.what;
    }
    EXPECT_NEAR(s.sigma, 0.02, 0.008) << c.what;
    EXPECT_EQ(s.parameters, c.b ? 4 : 5) << c.what;
    if (!c.b) {
      EXPECT_LT(s.b.lower, c.datum + 0.1) << c.what;
      EXPECT_GT(s.b.upper, c.datum + 0.1) << c.what;
    }
    // Continuous at the breakpoint; the band holds the fitted value across it.
    const double below = SegmentedQ(s, x.value), above = SegmentedQ(s, std::nextafter(x.value, 1e300));
    EXPECT_NEAR(below, above, 1e-12 * above) << c.what;
    for (const double h : {c.datum + 0.5, c.datum + 2.5}) {
      const double q = SegmentedQ(s, h);
      const Band band = SegmentedBand(s, h, q);
      EXPECT_LT(band.lower, q) << c.what;
      EXPECT_GT(band.upper, q) << c.what;
      EXPECT_NEAR(std::log(band.upper / q), 1.96 * s.sigma, 0.4 * s.sigma) << c.what;
    }
  }
}

TEST(SegmentedPowerTest, AZeroFlowBoundsTheOffsetFromBelow) {
  const Data d = TwoControls(2.6, 0.02);
  // Below the true b = 0.1 the bound leaves the estimate alone; above it
  // the fit improves all the way down to the bound, which is no estimate.
  const Expected<SegmentedPower> below = FitSegmentedPower(d.h, d.q, 2, std::nullopt, 0.0);
  ASSERT_TRUE(below) << below.failure().reason;
  EXPECT_NEAR(below->b.value, 0.1, 0.05);
  EXPECT_NEAR(below->b.value, FitSegmentedPower(d.h, d.q, 2, std::nullopt)->b.value, 1e-6);
  const Expected<SegmentedPower> above = FitSegmentedPower(d.h, d.q, 2, std::nullopt, 0.25);
  EXPECT_FALSE(above);
  EXPECT_NE(above.failure().reason.find("with 2 segments, b is not determined"), std::string::npos)
      << above.failure().reason;
  EXPECT_NE(above.failure().reason.find("Q = 0"), std::string::npos) << above.failure().reason;
}

TEST(SegmentedPowerTest, ExactDataKeepEachBreakpointInsideItsInterval) {
  // The worked example's gaugings in three segments with b estimated: held
  // at some stages a breakpoint lets the others fit exactly, a held sum of
  // 0 whose logarithm once made the interval's lower bound NaN.
  Data d;
  for (int i = 1; i <= 12; ++i) {
    d.h.push_back(i);
    d.q.push_back(i <= 6 ? i * i : 6.0 * i);
  }
  const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 3, std::nullopt);
  ASSERT_TRUE(outcome) << outcome.failure().reason;
  for (int j = 0; j < 2; ++j) {
    const Breakpoint& x = outcome->breakpoint[j];
    EXPECT_TRUE(x.lower <= x.value && x.value <= x.upper) << j << ": " << x.lower << " " << x.value << " " << x.upper;
  }
}

TEST(SegmentedPowerTest, TheBreakpointStaysWithinTheStagesTheRuleAllows) {
  // Gaugings whose best breakpoint is the highest the rule allows, stage 7:
  // back from the search's units of the stage range it once came out as
  // 7.000000000000001, above that stage and outside its own interval.
  const Data d{{1, 1.5, 2, 3, 3.5, 4.5, 5, 6, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25, 3, 3.25, 3.5, 3.75, 4, 7, 751, 8},
               {1.4,   3.043, 5.122, 10.39, 13.51, 20.63, 24.6,  33.31, 0.1145, 0.3409, 0.6692, 1.092,
                1.604, 2.201, 2.881, 3.64,  7.019, 8.931, 11.15, 13.69, 16.582, 42.96,  0.312,  53.5}};
  const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 2, std::nullopt);
  ASSERT_TRUE(outcome) << outcome.failure().reason;
  const Breakpoint& x = outcome->breakpoint[0];
  EXPECT_LE(x.value, 7.0);
  EXPECT_TRUE(x.lower <= x.value && x.value <= x.upper) << x.lower << " " << x.value << " " << x.upper;
}

TEST(SegmentedPowerTest, TheBreakpointsIntervalIsWhereTheProfileReachesTheBound) {
  const Data d = TwoControls(2.6, 0.02);
  const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 2, 0.1);
  ASSERT_TRUE(outcome);
  const SegmentedPower& s = *outcome;
  // The one-breakpoint fit with b given is the least sum over nothing else.
  const auto rss_at = [&](double x) {
    std::vector<double> xs, hinge, y;
    for (std::size_t i = 0; i < d.h.size(); ++i) {
      xs.push_back(std::log(d.h[i] - 0.1));
      hinge.push_back(std::max(0.0, xs.back() - std::log(x - 0.1)));
      y.push_back(std::log(d.q[i]));
    }
    const auto fit = FitRegression(y, 2, [&](std::size_t i, double* v) {
      v[0] = xs[i];
      v[1] = hinge[i];
    });
    return fit->residual_sum_of_squares;
  };
  for (const double bound : {s.breakpoint[0].lower, s.breakpoint[0].upper}) {
    EXPECT_NEAR(60.0 * std::log(rss_at(bound) / s.residual_sum_of_squares), 3.841458820694126, 1e-6) << bound;
  }
}

TEST(SegmentedPowerTest, AFurtherSegmentNeverFitsWorseOnManyGaugings) {
  // Each model holds the one with a segment fewer, so its least sum is no
  // larger. With 20000 gaugings a breakpoint among the lowest few makes a
  // hinge that is X - L nearly everywhere, which a search on cross-products
  // of sums must not take for a better fit.
  const Data d = TwoControls(2.6, 0.02, 20000);
  double rss[3];
  for (int segments = 1; segments <= 3; ++segments) {
    const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, segments, 0.1);
    ASSERT_TRUE(outcome) << segments;
    rss[segments - 1] = outcome->residual_sum_of_squares;
  }
  EXPECT_LE(rss[1], rss[0]);
  EXPECT_LE(rss[2], rss[1] * (1 + 1e-12));
}

TEST(SegmentedPowerTest, ThreeSegmentsFindBothChanges) {
  // Exponents 1.5, 2.6 and 1.2, changes at 1.2 and 2.2.
  Data d;
  test_support::RandomBits random(7);
  for (int i = 0; i < 72; ++i) {
    const double h = 0.3 + 2.7 * i / 71;
    const double x = std::log(h - 0.1);
    const double l1 = std::log(1.1), l2 = std::log(2.1);
    const double ln_q = std::log(4.0) + 1.5 * x + 1.1 * std::max(0.0, x - l1) - 1.4 * std::max(0.0, x - l2);
    d.h.push_back(h);
    d.q.push_back(std::exp(ln_q + 0.01 * (random.Uniform() - 0.5)));
  }
  const Expected<SegmentedPower> outcome = FitSegmentedPower(d.h, d.q, 3, 0.1);
  ASSERT_TRUE(outcome) << outcome.failure().reason;
  const SegmentedPower& s = *outcome;
  EXPECT_NEAR(s.breakpoint[0].value, 1.2, 0.05);
  EXPECT_NEAR(s.breakpoint[1].value, 2.2, 0.05);
  EXPECT_NEAR(s.segment[2].m.value, 1.2, 0.1);
  for (int j = 0; j < 2; ++j) {
    EXPECT_LT(s.breakpoint[j].lower, s.breakpoint[j].value) << j;
    EXPECT_GT(s.breakpoint[j].upper, s.breakpoint[j].value) << j;
  }
}

TEST(SegmentedPowerTest, RefusesWhatTheDataCannotCarry) {
  const Data d = TwoControls(2.6, 0.02, 8);
  const struct {
    const char* what;
    int segments;
    std::size_t gaugings;
    std::optional<double> b;
    const char* said;
  } cases[] = {
      {"no segments", 0, 8, 0.1, "1, 2 or 3"},
      {"four segments", 4, 8, 0.1, "1, 2 or 3"},
      {"b at the smallest stage", 2, 8, 0.3, "not below the smallest stage"},
      {"two segments on five stages", 2, 5, 0.1,
       "2 segments need 3 different stages inside each segment, 6 in all; "
       "these gaugings have 5"},
      {"three segments on eight stages", 3, 8, 0.1, "9 in all; these gaugings have 8"},
  };
  for (const auto& c : cases) {
    const std::span<const double> h(d.h.data(), c.gaugings), q(d.q.data(), c.gaugings);
    const Expected<SegmentedPower> outcome = FitSegmentedPower(h, q, c.segments, c.b);
    EXPECT_FALSE(outcome) << c.what;
    EXPECT_NE(outcome.failure().reason.find(c.said), std::string::npos) << c.what << ": " << outcome.failure().reason;
  }
  // Six stages are just enough for two segments, three a side.
  EXPECT_TRUE(FitSegmentedPower(std::span(d.h.data(), 6), std::span(d.q.data(), 6), 2, 0.1));
  // Repeated stages do not count twice.
  const std::vector<double> h = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, q = {1, 1.1, 2, 2.1, 3, 3.3, 5, 5.2, 8, 8.1};
  EXPECT_FALSE(FitSegmentedPower(h, q, 2, 0.0));
}

}  // namespace
}  // namespace plot

namespace plot {
namespace {

// A run warns of each segment whose exponent leaves the range of rating
// curves, as of the one-segment model's, and of no other: three gaugings
// at the top that fall away give a segment of their own, bent far.
TEST(SegmentedPowerTest, TheRunWarnsOfEachSegmentsUnusualExponent) {
  Gaugings g;
  for (int i = 0; i < 57; ++i) {
    const double h = 0.3 + 2.7 * i / 56;
    g.h.push_back(h);
    g.q.push_back(4.0 * std::pow(h - 0.1, 1.5) * (1.0 + 0.01 * ((i % 3) - 1)));
  }
  const double top = 4.0 * std::pow(2.9, 1.5);
  for (const double fall : {0.9, 0.8, 0.7}) {
    g.h.push_back(3.0 + 0.5 * (1.0 - fall));
    g.q.push_back(top * fall);
  }
  int warned = 0;
  {
    const int segments = 2;
    AnalysisOptions options;
    options.quadratic = false;
    options.b = 0.1;
    options.segments = segments;
    RunResults r;
    r.gaugings = &g;
    RunProblem problem;
    ASSERT_TRUE(AnalyseRun(options, g, r, problem)) << problem.reason;
    ASSERT_TRUE(r.segmented.has_value());
    for (int i = 0; i < segments; ++i) {
      const double m = r.segmented->segment[i].m.value;
      const std::string start = "segment " + std::to_string(i + 1) + " of " + std::to_string(segments) + ": ";
      const auto said = std::count_if(r.warnings.begin(), r.warnings.end(),
                                      [&](const std::string& w) { return w.starts_with(start); });
      const bool unusual = !(m >= 0.5 && m <= 5.0);
      EXPECT_EQ(said, unusual ? 1 : 0) << segments << " segments, m = " << m;
      warned += unusual;
    }
  }
  EXPECT_GT(warned, 0) << "no segment bent out of range: the case shows nothing";
}

}  // namespace
}  // namespace plot
