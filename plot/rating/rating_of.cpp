/*
 * Builds the RatingFile of a finished run, as a single period. RatingOf first requires the plain
 * power fit with its uncertainty, then KeptModel settles which one model is kept, and OnePower,
 * StageErrorPower or SegmentedPeriod copies that model's parameters, stage range, t95 and
 * covariance into the period. Dates, validity and the source's description are added last. The
 * least squares come centred, so the covariances of an intercept and its slopes are rebuilt here
 * from n, the means and the inverse. A refusal comes back as a Failure before any RatingFile is
 * made.
 */
#include <array>
#include <cmath>
#include <iterator>
#include <span>
#include <string>

#include "plot/base/portable_math.h"
#include "plot/rating/rating_file.h"

namespace plot {

namespace {

// The covariance of the intercept and slopes of a centred fit, in units of
// the error variance: Var(c) = 1/n + mean' S^-1 mean, Cov(c, s) = -S^-1 mean,
// Cov(s, s) = S^-1. For the two-regressor fit and the longer one alike.
template <typename Fit>
std::vector<std::vector<double>> CovarianceOf(const Fit& fit, double variance) {
  // Row and column 0 are the intercept's, and regressor i is at i + 1. With n = 4, one regressor
  // of mean 2, inverse 0.5 and variance 1, cross is 1, the intercept's variance 0.25 + 2 * 1 =
  // 2.25, the covariance -1 and the slope's variance 0.5.
  const int k = fit.regressors;
  const std::size_t size = static_cast<std::size_t>(k) + 1;
  std::vector<std::vector<double>> c(size, std::vector<double>(size, 0.0));
  double intercept = 1.0 / static_cast<double>(fit.n);
  for (int i = 0; i < k; ++i) {
    double cross = 0.0;
    for (int j = 0; j < k; ++j) {
      cross += fit.inverse[i][j] * fit.mean[j];
      c[static_cast<std::size_t>(i) + 1][static_cast<std::size_t>(j) + 1] = variance * fit.inverse[i][j];
    }
    // Adds mean' S^-1 mean one regressor at a time; cross is the i-th element of S^-1 mean and
    // serves the covariance with the intercept too.
    intercept += fit.mean[i] * cross;
    c[0][static_cast<std::size_t>(i) + 1] = variance * -cross;
    c[static_cast<std::size_t>(i) + 1][0] = variance * -cross;
  }
  c[0][0] = variance * intercept;
  return c;
}

// Copies only the leading part that the fit uses, `regressors` means and as many rows and columns
// of the inverse, so the file's matrix is square and has no unused entries.
template <typename Fit>
RatingDesign DesignOf(const Fit& d) {
  RatingDesign design;
  design.n = d.n;
  for (int i = 0; i < d.regressors; ++i) {
    design.mean.push_back(d.mean[i]);
    design.inverse.emplace_back(std::begin(d.inverse[i]), std::begin(d.inverse[i]) + d.regressors);
  }
  return design;
}

// A value of the Jacobian's coefficients: its weight on the intercept and
// on each slope.
struct Weights {
  double intercept = 0.0;
  // Zeros unless set, so a coefficient that is not named has no weight.
  std::array<double, kMostRegressors> slopes{};
};

// Cov(u'beta, v'beta) = variance (u0 v0 / n + (u - u0 mean)' S^-1 (v - v0 mean)).
double CovarianceOf(const Regression& fit, double variance, const Weights& u, const Weights& v) {
  // Moving the weights by the mean turns a value of the plain intercept into one of the centred
  // fit, whose mean level and slopes are uncorrelated. For the intercept alone (weight 1, slopes
  // 0) with n = 4, mean 2 and inverse 0.5, du and dv are -2, the form is 2 and the result 2.25
  // times the variance, as the matrix version gives.
  std::array<double, kMostRegressors> du{}, dv{};
  for (int a = 0; a < fit.regressors; ++a) {
    du[a] = u.slopes[a] - u.intercept * fit.mean[a];
    dv[a] = v.slopes[a] - v.intercept * fit.mean[a];
  }
  double form = 0.0;
  for (int a = 0; a < fit.regressors; ++a) {
    double row = 0.0;
    for (int b = 0; b < fit.regressors; ++b) row += fit.inverse[a][b] * dv[b];
    form += du[a] * row;
  }
  return variance * ((u.intercept * v.intercept) / static_cast<double>(fit.n) + form);
}

// A segment's range and its Q = a (H - b)^m.
RatingSegment PowerSegment(double from, double to, double a, double b, double m, bool b_estimated) {
  // The error model stays "log_normal" and has_design true, the defaults, until a caller changes
  // them; sigma, degrees of freedom, t95 and covariance are the caller's to fill.
  RatingSegment segment;
  segment.stage_from = from;
  segment.stage_to = to;
  segment.a = a;
  segment.b = b;
  segment.m = m;
  segment.b_estimated = b_estimated;
  return segment;
}

RatingSegment OnePower(const RunResults& results, const PowerModel& power, const PowerUncertainty& u) {
  RatingSegment segment =
      PowerSegment(results.stages.min, results.stages.max, power.a, power.b, power.m, u.b_estimated);
  segment.sigma = u.sigma;
  segment.degrees_of_freedom = u.degrees_of_freedom;
  segment.t95 = u.t95;
  // The names follow the matrix built below: the intercept is ln a, the first regressor's slope m,
  // and b the second's when it is estimated.
  segment.covariance_of = {"ln_a", "m"};
  if (u.b_estimated) segment.covariance_of.push_back("b");
  segment.covariance = CovarianceOf(u.design, u.sigma * u.sigma);
  segment.design = DesignOf(u.design);
  return segment;
}

// The band reads the covariance of ln a, m and b; b's row and column are
// left out without b estimated, where the fit holds them 0.
RatingSegment StageErrorPower(const RunResults& results, const StagePower& fit) {
  RatingSegment segment =
      PowerSegment(results.stages.min, results.stages.max, fit.a.value, fit.b, fit.m.value, fit.b_estimated);
  segment.error_model = "log_normal_stage";
  // Here sigma varies with the stage through eta0 and eta1, so NaN marks that no single value
  // exists.
  segment.sigma = kNaN;
  segment.centre = fit.centre;
  segment.eta0 = fit.eta0.value;
  segment.eta1 = fit.eta1.value;
  segment.degrees_of_freedom = fit.degrees_of_freedom;
  segment.t95 = fit.t95;
  // Indices into the fit's covariance, in the order ln a, m, b, eta0, eta1. Without b estimated
  // they are 0, 1, 3, 4 and the kept matrix is 4 by 4; covariance_of has to grow in step with
  // them.
  std::vector<std::size_t> kept = {0, 1};
  segment.covariance_of = {"ln_a", "m"};
  if (fit.b_estimated) {
    kept.push_back(2);
    segment.covariance_of.push_back("b");
  }
  kept.insert(kept.end(), {3, 4});
  segment.covariance_of.insert(segment.covariance_of.end(), {"eta0", "eta1"});
  for (const std::size_t p : kept) {
    std::vector<double>& row = segment.covariance.emplace_back();
    for (const std::size_t c : kept) row.push_back(fit.covariance[p][c]);
  }
  segment.has_design = false;
  return segment;
}

// Each segment with the covariance of its own ln a, m and b through the
// Jacobian, and the fit of them together.
void SegmentedPeriod(const RunResults& results, const SegmentedPower& fit, RatingPeriod& period) {
  // Slots of the slopes: m_1 first, then one change of exponent for each breakpoint, then b if
  // estimated, then the breakpoints. Three segments with b estimated have m_1 at 0, the changes at
  // 1 and 2, b at 3 (at_b) and the breakpoints from 4 (at_x).
  const int breaks = fit.segments - 1;
  const int at_b = fit.segments;
  const int at_x = fit.segments + (fit.b_estimated ? 1 : 0);
  const double variance = fit.sigma * fit.sigma;
  for (int i = 0; i < fit.segments; ++i) {
    const Segment& s = fit.segment[i];
    // The outer ends are the gaugings' smallest and largest stage; only the inner ends come from
    // the segments themselves.
    RatingSegment segment = PowerSegment(i > 0 ? s.from : results.stages.min, i < breaks ? s.to : results.stages.max,
                                         s.a.value, fit.b.value, s.m.value, fit.b_estimated);
    segment.sigma = fit.sigma;
    segment.degrees_of_freedom = fit.degrees_of_freedom;
    segment.t95 = fit.t95;
    // A segment's ln a and m are combinations of the joint coefficients: ln a carries the whole
    // intercept and m none of it, and both take their slope weights from the fit.
    std::vector<Weights> of = {{1.0, s.ln_a_weights}, {0.0, s.m_weights}};
    segment.covariance_of = {"ln_a", "m"};
    if (fit.b_estimated) {
      Weights b{};
      // b is a coefficient of its own, so it needs just this one weight.
      b.slopes[at_b] = 1.0;
      of.push_back(b);
      segment.covariance_of.push_back("b");
    }
    for (const Weights& u : of) {
      std::vector<double>& row = segment.covariance.emplace_back();
      // Without a design the matrix keeps the size that covariance_of states, filled with NaN,
      // which the file shows as null.
      for (const Weights& v : of) row.push_back(fit.design ? CovarianceOf(*fit.design, variance, u, v) : kNaN);
    }
    segment.has_design = false;
    period.segments.push_back(std::move(segment));
  }
  RatingSegmentedFit& joint = period.segmented.emplace();
  // These names must follow the order of the design's coefficients, because the covariance below
  // is taken over without reordering: intercept, m_1, the changes, b, the breakpoints.
  joint.covariance_of = {"ln_a_1", "m_1"};
  for (int j = 0; j < breaks; ++j) {
    const Breakpoint& x = fit.breakpoint[j];
    joint.breakpoints.push_back({x.value, x.lower, x.upper, x.lower_open, x.upper_open});
    joint.changes.push_back(fit.change[j]);
    joint.covariance_of.push_back("d_" + std::to_string(j + 1));
  }
  if (fit.b_estimated) joint.covariance_of.emplace_back("b");
  for (int j = 0; j < breaks; ++j) joint.covariance_of.push_back("x_" + std::to_string(j + 1));
  // One more than the slopes, for the intercept: with three segments and b estimated 4 + 2 + 1 =
  // 7, as many as the names above.
  const std::size_t size = static_cast<std::size_t>(at_x + breaks) + 1;
  joint.has_design = fit.design.has_value();
  if (fit.design) {
    joint.covariance = CovarianceOf(*fit.design, variance);
    joint.design = DesignOf(*fit.design);
  } else {
    joint.covariance.assign(size, std::vector<double>(size, kNaN));
  }
}

// Which model the file keeps, or why none.
enum class Kept { kPower, kSegmented, kStageError };

Expected<Kept> KeptModel(const RunResults& results) {
  // A refused stage error counts as asked for, so that RatingOf reports the refusal and does not
  // quietly keep the plain power law instead.
  const bool stage_asked = results.stage_power || !results.stage_power_refusal.empty();
  // An automatic choice decides alone; the fits looked at further down do not matter once it is
  // there.
  if (results.model_choice) {
    const ModelChoice& choice = *results.model_choice;
    if (choice.chosen < 0) return Failure{0, "no rating to write: --segments auto fitted no model"};
    switch (choice.candidates[static_cast<std::size_t>(choice.chosen)].model) {
      case CandidateModel::kQuadratic:
        return Failure{0, "no rating to write: --segments auto chose the quadratic, which the rating file does not keep"};
      case CandidateModel::kPowerStageError:
        return Kept::kStageError;
      case CandidateModel::kOneSegment:
        return Kept::kPower;
      case CandidateModel::kTwoSegments:
      case CandidateModel::kThreeSegments:
        return Kept::kSegmented;
    }
  }
  // A fit of a single segment does not count as segmented and leaves the choice to the stage error
  // or the plain power law.
  const bool segmented = results.segmented && results.segmented->segments > 1;
  if (segmented && stage_asked) {
    return Failure{0, "no rating to write: the rating file keeps one model, the segments or the stage error"};
  }
  if (segmented) return Kept::kSegmented;
  if (stage_asked) return Kept::kStageError;
  return Kept::kPower;
}

}  // namespace

Expected<RatingFile> RatingOf(const RunResults& results, const std::string& source_sha256,
                              const std::string& program_version) {
  // Asked of every run, also when the segments or the stage error are kept in the end; OnePower's
  // arguments are dereferenced below on the strength of it.
  if (!results.power || !results.power_uncertainty) {
    return Failure{0, results.power.not_fitted()
                          ? "no rating to write: the power model was not fitted (" + results.power.reason() + ")"
                          : std::string("no rating to write: the rating file keeps the power model, which "
                                        "--model quadratic leaves out")};
  }
  const Expected<Kept> kept = KeptModel(results);
  if (!kept) return kept.failure();
  RatingPeriod period;
  switch (*kept) {
    case Kept::kPower:
      period.segments.push_back(OnePower(results, *results.power, *results.power_uncertainty));
      break;
    case Kept::kStageError:
      // KeptModel may answer kStageError for a fit that was refused, so its presence is tested
      // before it is read.
      if (!results.stage_power) {
        return Failure{0, "no rating to write: the power model with a stage error has no fit (" +
                              results.stage_power_refusal + ")"};
      }
      period.segments.push_back(StageErrorPower(results, *results.stage_power));
      break;
    case Kept::kSegmented:
      // An automatic choice reaches this case without KeptModel having looked at the fit itself.
      if (!results.segmented || results.segmented->segments < 2) {
        return Failure{0, "no rating to write: the power law in segments has no fit"};
      }
      SegmentedPeriod(results, *results.segmented, period);
      break;
  }
  // Without dates, from and to stay empty.
  if (results.read && results.read->first_date) {
    period.from = FittedFirstDateText(*results.read);
    period.to = FittedLastDateText(*results.read);
  }
  // The span the rating was asked for, kept apart from the dates of the gaugings above; either end
  // may be empty, which means open.
  if (results.read && results.read->period) {
    period.has_validity = true;
    period.valid_from = results.read->period_from;
    period.valid_to = results.read->period_to;
  }
  period.gaugings = results.gaugings->h.size();
  RatingFile rating;
  rating.program_version = program_version;
  rating.source_file = results.file;
  rating.source_sha256 = source_sha256;
  rating.title = results.gaugings->title;
  rating.h_unit = results.gaugings->h_unit;
  rating.q_unit = results.gaugings->q_unit;
  // The period is the whole record, so both counts are the same.
  rating.gaugings = period.gaugings;
  rating.periods.push_back(std::move(period));
  return rating;
}

}  // namespace plot
