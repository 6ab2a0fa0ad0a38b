#include "plot/analysis/offset_estimate.h"

#include "plot/base/parallel_for.h"
#include "support/bits.h"
#include "support/random_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/analysis/for_tests.h"

namespace plot {
namespace {

struct Data {
  std::vector<double> h;
  std::vector<double> q;
};

// Q = a (H - b)^m times e^noise, the noise a fixed zig-zag so that the
// optimum is interior and known to lie near b.
Data PowerData(double a, double b, double m, double noise) {
  Data d;
  for (int i = 0; i < 20; ++i) {
    const double h = 0.5 + 0.15 * i;
    d.h.push_back(h);
    d.q.push_back(a * std::pow(h - b, m) * std::exp(noise * ((i % 3) - 1)));
  }
  return d;
}

TEST(OffsetEstimateTest, FindsTheOffsetOfExactData) {
  for (const double b : {-2.0, 0.0, 0.3, 0.45}) {
    const Data d = PowerData(10.0, b, 1.7, 0.0);
    const OffsetEstimate e = EstimateOffset(d.h, d.q);
    ASSERT_EQ(e.state, OffsetState::kEstimated) << b;
    EXPECT_NEAR(e.b, b, 1e-6) << b;
  }
}

TEST(OffsetEstimateTest, MinimisesTheLogLineSumAndBoundsTheProfileInterval) {
  const Data d = PowerData(10.0, 0.3, 1.7, 0.02);
  const OffsetEstimate e = EstimateOffset(d.h, d.q);
  ASSERT_EQ(e.state, OffsetState::kEstimated);
  EXPECT_NEAR(e.log_rss, LogLineRss(d.h, d.q, e.b), 1e-12 * e.log_rss);
  for (const double step : {1e-4, -1e-4}) EXPECT_GT(LogLineRss(d.h, d.q, e.b + step), e.log_rss) << step;

  ASSERT_TRUE(e.has_interval);
  EXPECT_FALSE(e.lower_unbounded);
  EXPECT_FALSE(e.upper_at_smallest_stage);
  EXPECT_LT(e.lower, e.b);
  EXPECT_GT(e.upper, e.b);
  EXPECT_LT(e.upper, 0.5);
  // The bounds are where n ln(RSS / RSS^) reaches the chi-squared bound.
  for (const double bound : {e.lower, e.upper}) {
    EXPECT_NEAR(20.0 * std::log(LogLineRss(d.h, d.q, bound) / e.log_rss), 3.8414588206941236, 1e-9) << bound;
  }
}

// Four gaugings almost exactly on a curve give an interval of 1e-15 of b,
// narrower than the step that takes b^ to its typed form.
TEST(OffsetEstimateTest, ANearExactFitsIntervalStillHoldsTheOffset) {
  const std::vector<std::vector<double>> stages = {{2.34, 2.25, 2.34, 2.0}, {3.0, 3.0, 3.16, 3.23}};
  const std::vector<std::vector<double>> flows = {{102.03, 93.98, 102.03, 2.79}, {2.0, 2.0, 167.98, 186.37}};
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const OffsetEstimate e = EstimateOffset(stages[k], flows[k]);
    ASSERT_EQ(e.state, OffsetState::kEstimated) << k;
    ASSERT_TRUE(e.has_interval) << k;
    EXPECT_LE(e.lower, e.b) << k;
    EXPECT_LE(e.b, e.upper) << k;
  }
}

TEST(OffsetEstimateTest, NamesTheCasesWithoutAnInteriorMinimum) {
  const struct {
    const char* what;
    Data data;
    OffsetState state;
  } cases[] = {
      // ln Q exactly linear in H: the power form approaches it only as b -> -inf.
      {"exponential",
       {{1, 2, 3, 4, 5, 6}, {1, std::exp(0.5), std::exp(1.0), std::exp(1.5), std::exp(2.0), 20.1}},
       OffsetState::kNoInteriorMinimum},
      // A jump at the lowest gauging that only H - b -> 0 can follow.
      {"steep foot", {{1, 2, 3, 4, 5}, {0.001, 10, 11, 12, 13.1}}, OffsetState::kAtSmallestStage},
      {"two gaugings", {{1, 2}, {3, 4}}, OffsetState::kTooFewStages},
      {"two stages", {{1, 1, 2, 2}, {3, 3.1, 4, 4.2}}, OffsetState::kTooFewStages},
      {"one stage", {{1, 1, 1}, {3, 3.1, 3.2}}, OffsetState::kTooFewStages},
  };
  for (const auto& c : cases) {
    const OffsetEstimate e = EstimateOffset(c.data.h, c.data.q);
    EXPECT_EQ(e.state, c.state) << c.what;
    EXPECT_FALSE(e.has_interval) << c.what;
    EXPECT_NE(std::string(OffsetStateText(e.state)).find("not determined"), std::string::npos) << c.what;
  }
}

TEST(OffsetEstimateTest, ThreeGaugingsGiveAnOffsetWithoutInterval) {
  const Data exact = {{1, 2, 4},
                      {2 * std::pow(0.5, 1.5), 2 * std::pow(1.5, 1.5), 2 * std::pow(3.5, 1.5)}};  // b = 0.5, m = 1.5
  const OffsetEstimate e = EstimateOffset(exact.h, exact.q);
  ASSERT_EQ(e.state, OffsetState::kEstimated);
  EXPECT_NEAR(e.b, 0.5, 1e-5);
  EXPECT_FALSE(e.has_interval);
}

TEST(OffsetEstimateTest, AnOpenSideOfTheIntervalIsSaid) {
  // Noisy gaugings over a short range: b^ is interior, but the profile
  // stays within the bound all the way down to minus infinity.
  const Data d = {{1, 1.5, 2, 2.5, 3, 3.5}, {2.0, 3.9, 3.1, 7.0, 5.2, 8.9}};
  const OffsetEstimate e = EstimateOffset(d.h, d.q);
  ASSERT_EQ(e.state, OffsetState::kEstimated);
  ASSERT_TRUE(e.has_interval);
  EXPECT_TRUE(e.lower_unbounded);
  EXPECT_EQ(e.lower, -INFINITY);
  EXPECT_FALSE(e.upper_at_smallest_stage);
  EXPECT_GT(e.upper, e.b);
  EXPECT_LT(e.upper, 1.0);
}

TEST(OffsetEstimateTest, TheOffsetScalesWithTheUnitOfTheStages) {
  // b far below the smallest stage, and b two thousandths below it, where a
  // tolerance fixed in the unit of H would show first.
  for (const double b : {0.3, 0.498}) {
    const Data d = PowerData(10.0, b, 1.7, 0.02);
    const OffsetEstimate reference = EstimateOffset(d.h, d.q);
    ASSERT_EQ(reference.state, OffsetState::kEstimated) << b;
    const double t = d.h.front() - reference.b;
    for (const int k : {-12, -8, -4, -1, 3, 8}) {
      const double scale = std::pow(10.0, k);
      Data scaled = d;
      for (double& h : scaled.h) h *= scale;
      const OffsetEstimate e = EstimateOffset(scaled.h, scaled.q);
      ASSERT_EQ(e.state, OffsetState::kEstimated) << b << " at 1e" << k;
      EXPECT_NEAR(e.b / scale, reference.b, 1e-8 * t) << b << " at 1e" << k;
      ASSERT_TRUE(e.has_interval);
      EXPECT_NEAR(e.upper / scale, reference.upper, 1e-8 * t) << b << " at 1e" << k;
    }
  }
}

TEST(OffsetEstimateTest, TheSameBitsOnAnyNumberOfThreads) {
  // Enough gaugings for the sums to be cut into many blocks, which threads
  // take in whatever order they come.
  test_support::RandomBits random(7);
  Data d;
  for (int i = 0; i < 60000; ++i) {
    const double h = 0.5 + 4.5 * random.Uniform();
    d.h.push_back(h);
    d.q.push_back(12.5 * std::pow(h - 0.3, 1.62) * (0.9 + 0.2 * random.Uniform()));
  }
  std::vector<OffsetEstimate> runs;
  for (const unsigned threads : {1u, 2u, 8u}) {
    const ThreadBudget budget(threads);
    runs.push_back(EstimateOffset(d.h, d.q));
  }
  ASSERT_EQ(runs[0].state, OffsetState::kEstimated);
  EXPECT_NEAR(runs[0].b, 0.3, 0.01);
  for (const OffsetEstimate& e : runs) {
    EXPECT_EQ(test_support::Bits(e.b), test_support::Bits(runs[0].b));
    EXPECT_EQ(test_support::Bits(e.lower), test_support::Bits(runs[0].lower));
    EXPECT_EQ(test_support::Bits(e.upper), test_support::Bits(runs[0].upper));
    EXPECT_EQ(test_support::Bits(e.log_rss), test_support::Bits(runs[0].log_rss));
  }
}

TEST(OffsetEstimateTest, AStageWithNoFlowBoundsTheOffsetFromBelow) {
  const Data d = PowerData(10.0, 0.3, 1.7, 0.02);
  const OffsetEstimate free = EstimateOffset(d.h, d.q);
  ASSERT_EQ(free.state, OffsetState::kEstimated);
  ASSERT_TRUE(free.has_interval);

  // Below the interval the bound changes nothing.
  const OffsetEstimate far = EstimateOffset(d.h, d.q, free.lower - 0.1);
  ASSERT_EQ(far.state, OffsetState::kEstimated);
  EXPECT_NEAR(far.b, free.b, 1e-7);
  EXPECT_NEAR(far.lower, free.lower, 1e-9);
  EXPECT_FALSE(far.lower_at_zero_flow);

  // Inside it the interval stops there; b^ stays.
  const double inside = (free.lower + free.b) / 2;
  const OffsetEstimate cut = EstimateOffset(d.h, d.q, inside);
  ASSERT_EQ(cut.state, OffsetState::kEstimated);
  EXPECT_NEAR(cut.b, free.b, 1e-7);
  EXPECT_TRUE(cut.lower_at_zero_flow);
  EXPECT_FALSE(cut.lower_unbounded);
  EXPECT_EQ(cut.lower, inside);
  EXPECT_NEAR(cut.upper, free.upper, 1e-9);

  // Above b^ the fit would go on improving below the bound, which rules that out.
  const struct {
    double at_least;
    OffsetState state;
  } cases[] = {{(free.b + d.h.front()) / 2, OffsetState::kAtZeroFlowStage},
               {d.h.front(), OffsetState::kZeroFlowAboveFlow},
               {d.h.front() + 1.0, OffsetState::kZeroFlowAboveFlow}};
  for (const auto& c : cases) {
    const OffsetEstimate e = EstimateOffset(d.h, d.q, c.at_least);
    EXPECT_EQ(e.state, c.state) << c.at_least;
    EXPECT_NE(std::string(OffsetStateText(e.state)).find("not determined"), std::string::npos) << c.at_least;
  }
}

}  // namespace
}  // namespace plot
