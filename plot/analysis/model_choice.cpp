#include "plot/analysis/model_choice.h"

#include <numbers>
#include <utility>

#include "plot/analysis/distinct_values.h"
#include "plot/analysis/models.h"
#include "plot/analysis/segmented_power.h"
#include "plot/base/portable_math.h"

namespace plot {

double LogQLikelihood(double n, double rss_log_q) {
  return -(n / 2.0) * (Log((2.0 * std::numbers::pi) * (rss_log_q / n)) + 1.0);
}

double LogQLikelihoodOfFitInQ(double n, double rss_q, double sum_log_q) { return LogQLikelihood(n, rss_q) + sum_log_q; }

double BayesInformationCriterion(double log_likelihood, int parameters, double n) {
  return static_cast<double>(parameters) * Log(n) - 2.0 * log_likelihood;
}

int ChooseModel(std::span<const Criterion> candidates) {
  int least = -1;
  for (int k = 0; k < static_cast<int>(candidates.size()); ++k) {
    if (candidates[k].fitted && (least < 0 || candidates[k].bic < candidates[least].bic)) least = k;
  }
  if (least < 0) return -1;
  // The order of the list breaks ties in the count of parameters.
  int chosen = -1;
  for (int k = 0; k < static_cast<int>(candidates.size()); ++k) {
    const Criterion& c = candidates[k];
    if (!c.fitted || !(c.bic <= candidates[least].bic + kBicMargin)) continue;
    if (chosen < 0 || c.parameters < candidates[chosen].parameters) chosen = k;
  }
  return chosen;
}

ModelChoice CompareModels(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                          std::optional<double> at_least) {
  ModelChoice choice;
  const double n = static_cast<double>(h.size());
  for (int segments = 1; segments <= kMostSegments; ++segments) {
    Criterion c;
    c.model = static_cast<CandidateModel>(segments - 1);
    Expected<SegmentedPower> outcome = FitSegmentedPower(h, q, segments, b, at_least, false);
    c.fitted = static_cast<bool>(outcome);
    if (c.fitted) {
      c.parameters = outcome->parameters + 1;
      c.log_likelihood = LogQLikelihood(n, outcome->residual_sum_of_squares);
      c.bic = BayesInformationCriterion(c.log_likelihood, c.parameters, n);
      choice.fits[segments - 1] = std::move(*outcome);
    } else {
      c.refusal = outcome.failure().reason;
    }
    choice.candidates.push_back(c);
  }
  Criterion quadratic;
  quadratic.model = CandidateModel::kQuadratic;
  quadratic.parameters = 4;
  if (DistinctValues(h, 3) < 3) {
    quadratic.refusal = "the quadratic needs 3 different stages";
  } else {
    const QuadraticModel fit = FitQuadratic(h, q);
    double sum_log_q = 0.0;
    for (const double v : q) sum_log_q += Log(v);
    quadratic.fitted = true;
    quadratic.log_likelihood = LogQLikelihoodOfFitInQ(n, fit.on_q.residual_sum_of_squares, sum_log_q);
    quadratic.bic = BayesInformationCriterion(quadratic.log_likelihood, quadratic.parameters, n);
  }
  choice.candidates.push_back(quadratic);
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
  c.parameters = fit->parameters;
  c.log_likelihood = fit->log_likelihood;
  c.bic = BayesInformationCriterion(c.log_likelihood, c.parameters, n);
  return c;
}

SegmentedPower WithIntervals(const ModelChoice& choice, int segments, std::span<const double> h,
                             std::span<const double> q, std::optional<double> b, std::optional<double> at_least) {
  const SegmentedPower& fitted = *choice.fits[segments - 1];
  if (segments < 2) return fitted;
  Expected<SegmentedPower> again = FitSegmentedPower(h, q, segments, b, at_least);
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
