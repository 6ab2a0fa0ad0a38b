#include "plot/analysis/model_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "plot/analysis/for_tests.h"
#include "plot/analysis/models.h"
#include "plot/analysis/segmented_power.h"
#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/os/processor.h"

namespace plot {
namespace {

using test_support::Bits;

TEST(ModelChoiceTest, TheQuadraticsLikelihoodChangesVariables) {
  // n = 2, RSS = 2 in Q: l(Q) = -(ln 2 pi + 1); ln Q adds ln 2 + ln 3.
  EXPECT_NEAR(LogQLikelihood(2.0, 2.0), -2.8378770664093453, 1e-15);
  EXPECT_NEAR(LogQLikelihoodOfFitInQ(2.0, 2.0, std::log(2.0) + std::log(3.0)), -1.0461175971812903, 1e-15);

  // Four gaugings by hand: the quadratic through H = 1..4, Q = 1, 3, 4, 8
  // (1 - 0.3 H + 0.5 H^2) leaves residuals -0.2, 0.6, -0.6, 0.2 (RSS 0.8);
  // l(Q) = -2 (ln(2 pi 0.8 / 4) + 1),
  // ln 96 added, BIC = 4 ln 4 - 2 l.
  const std::vector<double> h = {1, 2, 3, 4}, q = {1, 3, 4, 8};
  const ModelChoice choice = CompareModels(h, q, 0.0);
  const Criterion& quadratic = choice.candidates.back();
  ASSERT_EQ(quadratic.model, CandidateModel::kQuadratic);
  ASSERT_TRUE(quadratic.fitted);
  const double l = -2.0 * (std::log(2.0 * 3.141592653589793 * 0.8 / 4.0) + 1.0) + std::log(96.0);
  EXPECT_NEAR(quadratic.log_likelihood, l, 1e-12);
  EXPECT_NEAR(quadratic.bic, 4.0 * std::log(4.0) - 2.0 * l, 1e-12);
  // The one segment on the same scale, from its own sum in ln Q.
  const Criterion& one = choice.candidates[0];
  ASSERT_TRUE(one.fitted);
  const double rss = FitPower(h, q, 0.0).on_log_q.residual_sum_of_squares;
  EXPECT_NEAR(one.bic, 3.0 * std::log(4.0) + 4.0 * (std::log(2.0 * 3.141592653589793 * rss / 4.0) + 1.0), 1e-12);
  EXPECT_FALSE(choice.candidates[1].fitted);
  EXPECT_FALSE(choice.candidates[1].refusal.empty());
}

TEST(ModelChoiceTest, PrefersTheSimplerModelWithinTheMargin) {
  const auto candidate = [](CandidateModel model, int parameters, double bic, bool fitted = true) {
    Criterion c;
    c.model = model;
    c.parameters = parameters;
    c.bic = bic;
    c.fitted = fitted;
    return c;
  };
  const struct {
    const char* what;
    std::vector<Criterion> candidates;
    int chosen;
  } cases[] = {
      {"a gain of 2 is not enough",
       {candidate(CandidateModel::kOneSegment, 4, 100.0), candidate(CandidateModel::kTwoSegments, 6, 98.0)},
       0},
      {"a gain above 2 is",
       {candidate(CandidateModel::kOneSegment, 4, 100.0), candidate(CandidateModel::kTwoSegments, 6, 97.9)},
       1},
      {"the simplest near the least, not the next",
       {candidate(CandidateModel::kOneSegment, 4, 100.0), candidate(CandidateModel::kTwoSegments, 6, 91.0),
        candidate(CandidateModel::kThreeSegments, 8, 90.0)},
       1},
      {"the power law before the quadratic at equal counts",
       {candidate(CandidateModel::kOneSegment, 4, 100.5), candidate(CandidateModel::kQuadratic, 4, 100.0)},
       0},
      {"unfitted candidates left out",
       {candidate(CandidateModel::kOneSegment, 4, 100.0, false), candidate(CandidateModel::kQuadratic, 4, 120.0)},
       1},
      {"none fitted", {candidate(CandidateModel::kOneSegment, 4, 100.0, false)}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseModel(c.candidates), c.chosen) << c.what;
}

// 60 gaugings about Q = 4 (H - 0.1)^1.5, the exponent `upper` above 1.2,
// with 2 % lognormal noise from a fixed seed.
std::vector<double> Discharges(const std::vector<double>& h, double upper) {
  test_support::RandomBits random(11);
  std::vector<double> q;
  for (const double stage : h) {
    const double x = std::log(stage - 0.1);
    const double ln_q = std::log(4.0) + 1.5 * x + (upper - 1.5) * std::max(0.0, x - std::log(1.1));
    const double u1 = 1.0 - random.Uniform(), u2 = random.Uniform();
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    q.push_back(std::exp(ln_q + 0.02 * z));
  }
  return q;
}

TEST(ModelChoiceTest, ChoosesTheSegmentsTheControlsGive) {
  std::vector<double> h;
  for (int i = 0; i < 60; ++i) h.push_back(0.3 + 2.7 * i / 59);
  const struct {
    const char* what;
    double upper;
    CandidateModel chosen;
  } cases[] = {
      {"one control", 1.5, CandidateModel::kOneSegment},
      {"a change of control", 2.6, CandidateModel::kTwoSegments},
  };
  for (const auto& c : cases) {
    const std::vector<double> q = Discharges(h, c.upper);
    const ModelChoice choice = CompareModels(h, q, std::nullopt);
    ASSERT_EQ(choice.candidates.size(), 4u) << c.what;
    for (const Criterion& candidate : choice.candidates) EXPECT_TRUE(candidate.fitted) << c.what;
    ASSERT_GE(choice.chosen, 0) << c.what;
    EXPECT_EQ(choice.candidates[choice.chosen].model, c.chosen) << c.what;
  }
}

TEST(ModelChoiceTest, CandidatesSideBySideKeepTheirBits) {
  // Each candidate on a thread of its own, into its own place: the bits of
  // one after the other (in the program's mode, which every thread takes).
  textio::os::SetFloatingPointMode();
  std::vector<double> h;
  for (int i = 0; i < 60; ++i) h.push_back(0.3 + 2.7 * i / 59);
  const std::vector<double> q = Discharges(h, 2.6);
  for (const std::optional<double> b : {std::optional<double>(), std::optional<double>(0.1)}) {
    const ModelChoice alone = CompareModels(h, q, b);
    const ModelChoice beside = CompareModels(PrepareGaugings(h, q, b, 4), std::nullopt, 4);
    ASSERT_EQ(alone.candidates.size(), beside.candidates.size());
    for (std::size_t k = 0; k < alone.candidates.size(); ++k) {
      EXPECT_EQ(alone.candidates[k].model, beside.candidates[k].model) << k;
      EXPECT_EQ(Bits(alone.candidates[k].bic), Bits(beside.candidates[k].bic)) << k;
    }
    EXPECT_EQ(alone.chosen, beside.chosen);
  }
}

TEST(ModelChoiceTest, TheChosenFitsIntervalsAreTheDirectFitsBits) {
  // The candidates are compared without their breakpoints' intervals; the
  // one kept gets them by a fit of its own, which must be the same fit.
  std::vector<double> h;
  for (int i = 0; i < 60; ++i) h.push_back(0.3 + 2.7 * i / 59);
  const std::vector<double> q = Discharges(h, 2.6);
  for (const std::optional<double> b : {std::optional<double>(), std::optional<double>(0.1)}) {
    const ModelChoice choice = CompareModels(h, q, b);
    for (int segments = 2; segments <= kMostSegments; ++segments) {
      const Expected<SegmentedPower> direct = FitSegmentedPower(h, q, segments, b);
      ASSERT_TRUE(direct && choice.fits[segments - 1]) << segments;
      const SegmentedPower kept = WithIntervals(choice, segments, h, q, b);
      const SegmentedPower& compared = *choice.fits[segments - 1];
      EXPECT_EQ(Bits(compared.residual_sum_of_squares), Bits(direct->residual_sum_of_squares)) << segments;
      EXPECT_EQ(Bits(compared.b.value), Bits(direct->b.value)) << segments;
      EXPECT_EQ(Bits(kept.b.se), Bits(direct->b.se)) << segments;
      for (int j = 0; j + 1 < segments; ++j) {
        const Breakpoint& x = compared.breakpoint[j];
        EXPECT_EQ(Bits(x.value), Bits(direct->breakpoint[j].value)) << segments;
        EXPECT_TRUE(x.lower == x.value && x.upper == x.value) << segments;
        for (const auto& [mine, theirs] : {std::pair(kept.breakpoint[j].lower, direct->breakpoint[j].lower),
                                           std::pair(kept.breakpoint[j].upper, direct->breakpoint[j].upper)}) {
          EXPECT_EQ(Bits(mine), Bits(theirs)) << segments;
        }
        EXPECT_LT(direct->breakpoint[j].lower, x.value) << segments;
      }
      for (int i = 0; i < segments; ++i) EXPECT_EQ(Bits(kept.segment[i].m.se), Bits(direct->segment[i].m.se));
    }
  }
}

}  // namespace
}  // namespace plot
