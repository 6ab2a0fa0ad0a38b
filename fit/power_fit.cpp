/*
 * Fits a power law by replacing both columns with their logarithms in place, putting a
 * least-squares line through them and raising e to its intercept. The offset b must be set
 * beforehand, and arrays that are already transformed must go to the second half alone, or
 * logarithms of logarithms would be fitted.
 */
#include "fit/power_fit.h"

#include "fit/natural_log_lanes.h"
#include "fit/power.h"
#include "textio/os/processor.h"

namespace fit {

void log_transform(std::int32_t n, double* x, double* y, double b) {
  std::int32_t done = 0;
  if constexpr (textio::os::kMayHaveAvx2) {
    if (textio::os::HasAvx2AndFma()) done = log_transform_lanes(n, x, y, b);
  }
  // The lanes return how many leading elements they finished; this loop takes the rest, or all of
  // them when they did not run.
  for (std::int32_t i = done; i < n; ++i) {
    x[i] = natural_log(x[i] - b);
    y[i] = natural_log(y[i]);
  }
}

void fit_log_line(std::int32_t n, const double* x, const double* y, double& intercept, double& m) {
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double sxy = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    sx = x[i] + sx;
    sy = y[i] + sy;
    sxx = power(x[i], 2.0) + sxx;
    sxy = (y[i] * x[i]) + sxy;
  }
  const double count = static_cast<double>(n);
  // For x = 0, 1, 2 and y = 1, 3, 5: d = 3 * 5 - 3^2 = 6, intercept = (9 * 5 - 3 * 13) / 6 = 1 and
  // m = (3 * 13 - 9 * 3) / 6 = 2.
  const double d = (count * sxx) - power(sx, 2.0);
  intercept = ((sy * sxx) - (sx * sxy)) / d;
  m = ((count * sxy) - (sy * sx)) / d;
}

AgreementMeasures fit_power_law(std::int32_t n, double* x, double* y, PowerFit& fit) {
  log_transform(n, x, y, fit.b);
  return fit_power_law_transformed(n, x, y, fit);
}

AgreementMeasures fit_power_law_transformed(std::int32_t n, const double* x, const double* y, PowerFit& fit) {
  fit_log_line(n, x, y, fit.intercept, fit.m);
  // The measures describe the line, so they take the intercept before it
  // becomes a.
  const AgreementMeasures on_log_line = measure_log_line(n, x, y, fit.intercept, fit.m);
  fit.a = exponential(fit.intercept);
  return on_log_line;
}

}  // namespace fit
