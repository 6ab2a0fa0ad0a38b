/*
 * Widens a fitted value into prediction limits: the regressors at one stage, in the design's
 * column order, give the fit's spread, and the added 1.0 is the new gauging's own scatter.
 */
#include "plot/analysis/prediction_band.h"

#include <cmath>
#include <limits>

#include "plot/base/portable_math.h"
namespace plot {

Band PowerBand(const PowerUncertainty& u, double h, double q_fitted) {
  const double b = u.b.value;
  // Written as a negation so that a NaN stage or b also returns here.
  if (!(h > b)) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  const double x = Log(h - b);
  const double w = u.b_estimated ? -u.m.value / (h - b) : 0.0;
  const double half = u.t95 * u.sigma * std::sqrt(1.0 + Spread(u.design, 1.0, x, w));
  return {q_fitted * Exp(-half), q_fitted * Exp(half)};
}

Band QuadraticBand(const QuadraticUncertainty& u, double h, double q_fitted) {
  const double z = h - u.centre;
  const double half = u.t95 * u.sigma * std::sqrt(1.0 + Spread(u.design, 1.0, z, z * z));
  return {q_fitted - half, q_fitted + half};
}

}  // namespace plot
