#include <cmath>
#include <string>

#include "plot/rating/rating_file.h"

namespace plot {

namespace {

// The covariance of the intercept and slopes of a centred fit, in units of
// the error variance: Var(c) = 1/n + mean' S^-1 mean, Cov(c, s) = -S^-1 mean,
// Cov(s, s) = S^-1.
std::vector<std::vector<double>> CovarianceOf(const LinearLeastSquares& fit, double variance) {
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
    intercept += fit.mean[i] * cross;
    c[0][static_cast<std::size_t>(i) + 1] = variance * -cross;
    c[static_cast<std::size_t>(i) + 1][0] = variance * -cross;
  }
  c[0][0] = variance * intercept;
  return c;
}

}  // namespace

Expected<RatingFile> RatingOf(const RunResults& results, const std::string& source_sha256,
                              const std::string& program_version) {
  if (!results.power || !results.power_uncertainty) {
    return Failure{0, results.power.not_fitted()
                          ? "no rating to write: the power model was not fitted (" + results.power.reason() + ")"
                          : std::string("no rating to write: the rating file keeps the power model, which "
                                        "--model quadratic leaves out")};
  }
  const PowerModel& power = *results.power;
  const PowerUncertainty& u = *results.power_uncertainty;
  RatingSegment segment;
  segment.stage_from = results.stages.min;
  segment.stage_to = results.stages.max;
  segment.a = power.a;
  segment.b = power.b;
  segment.m = power.m;
  segment.b_estimated = u.b_estimated;
  segment.sigma = u.sigma;
  segment.degrees_of_freedom = u.degrees_of_freedom;
  segment.t95 = u.t95;
  segment.covariance_of = {"ln_a", "m"};
  if (u.b_estimated) segment.covariance_of.push_back("b");
  segment.covariance = CovarianceOf(u.design, u.sigma * u.sigma);
  const LinearLeastSquares& d = u.design;
  segment.design.n = d.n;
  for (int i = 0; i < d.regressors; ++i) {
    segment.design.mean.push_back(d.mean[i]);
    segment.design.inverse.emplace_back(d.inverse[i], d.inverse[i] + d.regressors);
  }
  RatingPeriod period;
  if (results.read && results.read->first_date) {
    period.from = FittedFirstDateText(*results.read);
    period.to = FittedLastDateText(*results.read);
  }
  if (results.read && results.read->period) {
    period.has_validity = true;
    period.valid_from = results.read->period_from;
    period.valid_to = results.read->period_to;
  }
  period.gaugings = results.gaugings->h.size();
  period.segments.push_back(std::move(segment));
  RatingFile rating;
  rating.program_version = program_version;
  rating.source_file = results.file;
  rating.source_sha256 = source_sha256;
  rating.title = results.gaugings->title;
  rating.h_unit = results.gaugings->h_unit;
  rating.q_unit = results.gaugings->q_unit;
  rating.gaugings = period.gaugings;
  rating.periods.push_back(std::move(period));
  return rating;
}

}  // namespace plot
