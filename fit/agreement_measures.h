// How well a fitted model reproduces the observations: four measures for
// each of three model forms. Each takes the n pairs at x and y and the
// model's parameters and returns one value; nothing is guarded, so
// degenerate data give NaN or infinities.
//
// Fitted values f(i): log line (m * x(i)) + intercept; quadratic
// (x(i)^2 * a2) + ((x(i) * a1) + a0); power law (x(i) - b)^m * a.
//
// residual_sum_of_squares: sum of (y - f)^2.
// linear_correlation: covariance of y and f over the product of their
//   standard deviations (population forms); NaN or infinite when y or f is
//   constant.
// special_correlation: sqrt(1 - RSS / sum y^2), not centred on the means;
//   NaN when the residuals outweigh the observations or all y are 0.
// variation_coefficient: root-mean-square residual in percent of the mean
//   y; infinite or NaN for a mean of 0.
//
// The exact quadratic fit of H = 1..5, Q = 1 + 2H + 3H^2 (a0, a1, a2 =
// 1, 2, 3): residual sum 0, linear correlation 1 - 2^-51 (rounding),
// special correlation 1, variation coefficient 0.
#pragma once

#include <cstdint>

namespace fit {

// The fitted values above, for one stage, in the measures' own grouping:
// fitted_quadratic(2.0, 1.0, 2.0, 3.0) -> 17.0; fitted_power_law(3.0, 2.0, 1.0, 2.0) -> 8.0.
double fitted_quadratic(double x, double a0, double a1, double a2);
double fitted_power_law(double x, double a, double b, double m);
// The quadratic's residual y - f in the residual sum's own grouping:
// ((y - a0) - (x * a1)) - (x^2 * a2).  residual_quadratic(2.0, 18.0, 1.0, 2.0, 3.0) -> 1.0
double residual_quadratic(double x, double y, double a0, double a1, double a2);

// All four measures of one fit, in the order above.
struct AgreementMeasures {
  double residual_sum_of_squares = 0.0;
  double linear_correlation = 0.0;
  double special_correlation = 0.0;
  double variation_coefficient = 0.0;  // percent
};

// The four functions of its form below, with their bits, in two walks over
// the pairs instead of five.
AgreementMeasures measure_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m);
AgreementMeasures measure_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1, double a2);
AgreementMeasures measure_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m);

// The measures of the fitted values f(i) already at `fitted`, the residual
// taken as y - f. Bit for bit measure_power_law when f(i) is
// fitted_power_law(x(i), a, b, m), with one power per pair instead of one
// for each use of a fitted value.
AgreementMeasures measure_fitted_values(std::int32_t n, const double* fitted, const double* y);

double residual_sum_of_squares_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m);
double linear_correlation_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m);
double special_correlation_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m);
double variation_coefficient_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m);

double residual_sum_of_squares_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1,
                                         double a2);
double linear_correlation_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1, double a2);
double special_correlation_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1, double a2);
double variation_coefficient_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1,
                                       double a2);

double residual_sum_of_squares_power_law(std::int32_t n, const double* x, const double* y, double a, double b,
                                         double m);
double linear_correlation_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m);
double special_correlation_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m);
double variation_coefficient_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m);

}  // namespace fit
