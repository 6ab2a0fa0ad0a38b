// The power form Q = a * (H - b)^m, fitted as a straight line through
// (ln(H - b), ln Q).
#pragma once

#include <cstdint>

namespace fit {

struct PowerFit {
  double b = 0.0;
  double intercept = 0.0;  // holds a once the exponential step has run
  double m = 0.0;
};

// x(i) := ln(x(i) - b), y(i) := ln y(i), for the n elements at x and y.
void log_transform(std::int32_t n, double* x, double* y, double b);

// Least-squares line y = intercept + m * x. No guard: a zero determinant
// gives NaN or infinities.
void fit_log_line(std::int32_t n, const double* x, const double* y, double& intercept, double& m);

}  // namespace fit
