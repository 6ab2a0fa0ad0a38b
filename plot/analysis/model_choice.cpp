/*
 * Fits the candidate models to the same gaugings, scores each by BIC on the ln Q scale and picks
 * one. CompareModels fills one Criterion per candidate, possibly on several threads, and hands the
 * finished list to ChooseModel. The segmented fits are kept in the ModelChoice without breakpoint
 * intervals; WithIntervals fits again with them for the number of segments asked.
 * StageErrorCriterion scores a separately made fit in the same form, outside that list.
 */
#include "plot/analysis/model_choice.h"

#include <array>
#include <numbers>
#include <utility>

#include "plot/analysis/models.h"
#include "plot/analysis/segmented_power.h"
#include "plot/base/parallel_for.h"
#include "plot/base/portable_math.h"

namespace plot {

double LogQLikelihood(double n, double rss_log_q) {
  // With the variance set to RSS / n, the squared residuals over twice the variance add up to n /
  // 2, which is the 1 in the bracket.
  return -(n / 2.0) * (Log((2.0 * std::numbers::pi) * (rss_log_q / n)) + 1.0);
}

// The sum also cancels the unit of Q: multiplying every Q by c lowers l(Q) by n ln c and raises
// the sum by as much.
double LogQLikelihoodOfFitInQ(double n, double rss_q, double sum_log_q) { return LogQLikelihood(n, rss_q) + sum_log_q; }

double BayesInformationCriterion(double log_likelihood, int parameters, double n) {
  // At n = 20, ln n is about 3, so one more parameter must raise the log likelihood by about 1.5
  // just to keep BIC level.
  return static_cast<double>(parameters) * Log(n) - 2.0 * log_likelihood;
}

int ChooseModel(std::span<const Criterion> candidates) {
  int least = -1;
  for (int k = 0; k < static_cast<int>(candidates.size()); ++k) {
    // An unfitted candidate still holds the default BIC of 0, which could pass for the least, so
    // `fitted` is tested first.
    if (candidates[k].fitted && (least < 0 || candidates[k].bic < candidates[least].bic)) least = k;
  }
  if (least < 0) return -1;
  // The order of the list breaks ties in the count of parameters.
  int chosen = -1;
  for (int k = 0; k < static_cast<int>(candidates.size()); ++k) {
    const Criterion& c = candidates[k];
    if (!c.fitted || !(c.bic <= candidates[least].bic + kBicMargin)) continue;
    // With BICs 11.5, 10.5 and 10 at 3, 5 and 7 parameters, all are within the margin and the
    // first wins. The strict comparison keeps the earlier candidate at equal counts.
    if (chosen < 0 || c.parameters < candidates[chosen].parameters) chosen = k;
  }
  return chosen;
}

ModelChoice CompareModels(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                          std::optional<double> at_least) {
  return CompareModels(PrepareGaugings(h, q, b), at_least, 1);
}

ModelChoice CompareModels(const PreparedGaugings& g, std::optional<double> at_least, unsigned threads,
                          const SegmentedPower* one_segment) {
  ModelChoice choice;
  const double n = static_cast<double>(g.h.size());
  // Each candidate on its own, beside the others, into its own place.
  std::array<Criterion, kMostSegments + 1> candidates;
  const auto power_law = [&](int segments) {
    // This slot and the one in choice.fits belong to this number of segments alone, so the steps
    // can run together without a lock.
    Criterion& c = candidates[segments - 1];
    // Relies on the enum listing one, two and three segments first, in that order.
    c.model = static_cast<CandidateModel>(segments - 1);
    Expected<SegmentedPower> outcome = FitSegmentedPower(g, segments, at_least, false, one_segment);
    c.fitted = static_cast<bool>(outcome);
    if (c.fitted) {
      // The fit's own count leaves out the error variance, which is added here.
      c.parameters = outcome->parameters + 1;
      c.log_likelihood = LogQLikelihood(n, outcome->residual_sum_of_squares);
      c.bic = BayesInformationCriterion(c.log_likelihood, c.parameters, n);
      choice.fits[segments - 1] = std::move(*outcome);
    } else {
      c.refusal = outcome.failure().reason;
    }
  };
  const auto quadratic = [&] {
    Criterion& c = candidates[kMostSegments];
    c.model = CandidateModel::kQuadratic;
    // Three coefficients and the error variance.
    c.parameters = 4;
    if (g.stages.size() < 3) {
      c.refusal = "the quadratic needs 3 different stages";
      return;
    }
    const QuadraticModel fit = FitQuadratic(g.h, g.q);
    double sum_log_q = 0.0;
    for (const double v : g.log_q) sum_log_q += v;
    c.fitted = true;
    c.log_likelihood = LogQLikelihoodOfFitInQ(n, fit.on_q.residual_sum_of_squares, sum_log_q);
    c.bic = BayesInformationCriterion(c.log_likelihood, c.parameters, n);
  };
  // The calls below are written out one by one, so a change of kMostSegments must change them too.
  static_assert(kMostSegments == 3);
  RunSteps(
      threads > 1, [&] { power_law(1); }, [&] { power_law(2); }, [&] { power_law(3); }, quadratic);
  choice.candidates.assign(candidates.begin(), candidates.end());
  choice.chosen = ChooseModel(choice.candidates);
  return choice;
}

Criterion StageErrorCriterion(const Expected<StagePower>& fit, double n) {
  Criterion c;
  c.model = CandidateModel::kPowerStageError;
  c.fitted = static_cast<bool>(fit);
  if (!c.fitted) {
    c.refusal = fit.failure().reason;
    return c;
  }
  // Taken without adding 1, unlike the segmented fits: the error's parameters are already counted.
  c.parameters = fit->parameters;
  c.log_likelihood = fit->log_likelihood;
  c.bic = BayesInformationCriterion(c.log_likelihood, c.parameters, n);
  return c;
}

SegmentedPower WithIntervals(const ModelChoice& choice, int segments, std::span<const double> h,
                             std::span<const double> q, std::optional<double> b, std::optional<double> at_least) {
  return WithIntervals(choice, segments, PrepareGaugings(h, q, b), at_least);
}

SegmentedPower WithIntervals(const ModelChoice& choice, int segments, const PreparedGaugings& g,
                             std::optional<double> at_least) {
  // The caller must ask for a number of segments that was fitted; an empty optional must not be
  // dereferenced.
  const SegmentedPower& fitted = *choice.fits[segments - 1];
  if (segments < 2) return fitted;
  Expected<SegmentedPower> again = FitSegmentedPower(g, segments, at_least, true);
  // Should the second fit fail, the first is returned, without intervals.
  return again ? std::move(*again) : fitted;
}

const char* CandidateName(CandidateModel model) {
  switch (model) {
    case CandidateModel::kOneSegment:
      return "1 segment";
    case CandidateModel::kTwoSegments:
      return "2 segments";
    case CandidateModel::kThreeSegments:
      return "3 segments";
    case CandidateModel::kQuadratic:
      return "quadratic";
    case CandidateModel::kPowerStageError:
      return "power, stage error";
  }
  return "";
}

}  // namespace plot
