// The choice between the power law in one, two or three segments and the
// quadratic, by one criterion on one likelihood scale.
//
// Every candidate's likelihood is that of ln Q, with independent normal
// errors of one variance, at its maximum (variance RSS / n):
//   l = -n/2 (ln(2 pi RSS / n) + 1).
// The power laws are fitted in ln Q and give it directly. The quadratic is
// fitted to Q with normal errors in Q; the density of y = ln Q is that of
// Q times dQ/dy = Q, so its likelihood on the ln Q scale is
//   l(ln Q) = l(Q) + sum ln Q_i,
// with l(Q) the same formula on the quadratic's RSS in Q.
//
// The criterion is BIC = k ln n - 2 l, k the estimated parameters with the
// error variance among them (breakpoints and b counted as one each). BIC
// rather than AIC: its penalty grows with n, so with many gaugings it does
// not add a segment for a gain that any slight curvature gives, and it
// chooses the true number of segments with a probability that tends to 1
// (AIC keeps a fixed chance of one segment too many).
//
// The rule (ChooseModel): the simplest candidate (fewest parameters; at
// equal counts the power law before the quadratic, fewer segments first)
// whose BIC is within kBicMargin of the least. A further segment must thus
// lower BIC by more than 2, "positive" evidence on Kass and Raftery's scale
// (a Bayes factor above about e).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/analysis/prepared_gaugings.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"

namespace plot {

inline constexpr double kBicMargin = 2.0;

enum class CandidateModel { kOneSegment, kTwoSegments, kThreeSegments, kQuadratic, kPowerStageError };

struct Criterion {
  CandidateModel model = CandidateModel::kOneSegment;
  bool fitted = false;
  std::string refusal;  // why not, when not fitted
  int parameters = 0;   // the error variance included
  double log_likelihood = 0.0;
  double bic = 0.0;
};

struct ModelChoice {
  std::vector<Criterion> candidates;  // one to three segments, then the quadratic
  int chosen = -1;                    // the index ChooseModel gives; -1 when none is fitted
  // The power laws fitted, by segments - 1, without their breakpoints'
  // intervals: WithIntervals gives the chosen one's.
  std::array<std::optional<SegmentedPower>, kMostSegments> fits;
};

// l of ln Q from a log-space fit's residual sum over n gaugings.
//   n = 2, RSS = 2 -> -(ln(2 pi) + 1)
double LogQLikelihood(double n, double rss_log_q);
// l of ln Q for a fit in Q: l(Q) from its residual sum in Q, plus sum ln Q.
double LogQLikelihoodOfFitInQ(double n, double rss_q, double sum_log_q);
double BayesInformationCriterion(double log_likelihood, int parameters, double n);

// The candidate the rule above picks among those fitted; -1 for none.
int ChooseModel(std::span<const Criterion> candidates);

// Every candidate fitted to h, q (every Q above 0), the power laws with b
// given or estimated (b >= at_least when given), each one's criterion, and
// the choice. A candidate the data cannot carry is listed, unfitted, with
// its refusal.
ModelChoice CompareModels(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                          std::optional<double> at_least = std::nullopt);
// The same of gaugings prepared once (b as prepared), the candidates beside
// each other on up to `threads` threads, the same bits on any number; the
// one segment `one_segment` when the run has it already (OneSegmentOf).
ModelChoice CompareModels(const PreparedGaugings& g, std::optional<double> at_least, unsigned threads,
                          const SegmentedPower* one_segment = nullptr);

// The power law with the error of plot/analysis/stage_error.h as a
// candidate: its likelihood is of ln Q already; ln a, m, eta0, eta1 and b
// when estimated are its parameters, one more than the constant error's.
Criterion StageErrorCriterion(const Expected<StagePower>& fit, double n);

// The power law of `choice` in `segments` segments with its breakpoints'
// intervals, fitted again as CompareModels fitted it (the same bits).
SegmentedPower WithIntervals(const ModelChoice& choice, int segments, std::span<const double> h,
                             std::span<const double> q, std::optional<double> b,
                             std::optional<double> at_least = std::nullopt);
SegmentedPower WithIntervals(const ModelChoice& choice, int segments, const PreparedGaugings& g,
                             std::optional<double> at_least);

// "1 segment", "2 segments", "3 segments", "quadratic", "power, stage error".
const char* CandidateName(CandidateModel model);

}  // namespace plot
