#include "plot/analysis/model_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "plot/analysis/for_tests.h"
#include "plot/analysis/models.h"
#include "plot/analysis/segmented_power.h"
#include "support/random_inputs.h"

namespace plot {
namespace {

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

}  // namespace
}  // namespace plot
