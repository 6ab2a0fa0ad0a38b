#include "fit/power_fit.h"

#include "fit/power.h"

namespace fit {

void log_transform(std::int32_t n, double* x, double* y, double b) {
  for (std::int32_t i = 0; i < n; ++i) {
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
  const double d = (count * sxx) - power(sx, 2.0);
  intercept = ((sy * sxx) - (sx * sxy)) / d;
  m = ((count * sxy) - (sy * sx)) / d;
}

}  // namespace fit
