// The two model forms fitted to the gaugings with the dialogue's own
// arithmetic, and every agreement measure of each.
#pragma once

#include <cstdint>
#include <vector>

namespace plot {

struct Measures {
  double residual_sum_of_squares = 0.0;
  double linear_correlation = 0.0;
  double special_correlation = 0.0;
  double variation_coefficient = 0.0;  // percent
};

// Q = a * (H - b)^m.
struct PowerModel {
  double b = 0.0;
  double a = 0.0;
  double m = 0.0;
  Measures on_q;      // against the untransformed gaugings
  Measures on_log_q;  // of the line through (ln(H - b), ln Q); the dialogue prints two of these
};

// Q = a0 + a1 * H + a2 * H^2.
struct QuadraticModel {
  double a0 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  Measures on_q;
};

// The dialogue's power branch: the log transform of copies of h and q, the
// line fit, its measures taken with the intercept, then a = e^intercept.
// b at or above the smallest stage gives NaN everywhere, as in the dialogue:
// callers check first.
PowerModel FitPower(const std::vector<double>& h, const std::vector<double>& q, double b);

// The dialogue's quadratic branch. Fewer than three distinct stages give
// NaN or meaningless coefficients.
QuadraticModel FitQuadratic(const std::vector<double>& h, const std::vector<double>& q);

// Fitted discharge at stage h: the measures' own fitted values, so that the
// residuals drawn are the ones measured.
double PowerQ(const PowerModel& model, double h);
double QuadraticQ(const QuadraticModel& model, double h);

}  // namespace plot
