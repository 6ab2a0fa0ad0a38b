#include "fit/agreement_measures.h"

#include <cmath>

#include "fit/power.h"

namespace fit {

double fitted_quadratic(double x, double a0, double a1, double a2) { return (power(x, 2.0) * a2) + ((x * a1) + a0); }

double fitted_power_law(double x, double a, double b, double m) { return power(x - b, m) * a; }

double residual_quadratic(double x, double y, double a0, double a1, double a2) {
  return ((y - a0) - (x * a1)) - (power(x, 2.0) * a2);
}

namespace {

// Each model form gives its fitted value and, for the residual sum of
// squares only, its own grouping of the residual y - f.
struct LogLine {
  double intercept;
  double m;
  double fitted(double x) const { return (m * x) + intercept; }
  double residual(double x, double y) const { return (y - intercept) - (m * x); }
};

struct Quadratic {
  double a0;
  double a1;
  double a2;
  double fitted(double x) const { return fitted_quadratic(x, a0, a1, a2); }
  double residual(double x, double y) const { return residual_quadratic(x, y, a0, a1, a2); }
};

struct PowerLaw {
  double a;
  double b;
  double m;
  double fitted(double x) const { return fitted_power_law(x, a, b, m); }
  double residual(double x, double y) const { return y - fitted(x); }
};

// A fitted value that is already known; the power law's residual grouping.
struct Fitted {
  double fitted(double f) const { return f; }
  double residual(double f, double y) const { return y - f; }
};

// The linear correlation's sums over the pairs: of y, of f and of y * f,
// each from 0.0 in increasing index order.
struct CorrelationSums {
  double y = 0.0;
  double f = 0.0;
  double yf = 0.0;
  void Add(double y_i, double f_i) {
    y = y_i + y;
    f = f_i + f;
    yf = (y_i * f_i) + yf;
  }
};

// The linear correlation from those sums; the spreads of y and f about
// their means need the means first, so they take a walk of their own.
template <typename Form>
double LinearCorrelationOf(const CorrelationSums& sums, std::int32_t n, const double* x, const double* y,
                           const Form& form) {
  const double count = static_cast<double>(n);
  const double my = sums.y / count;
  const double mf = sums.f / count;
  const double myf = sums.yf / count;
  double syy = 0.0;
  double sff = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    syy = power(y[i] - my, 2.0) + syy;
    sff = power(form.fitted(x[i]) - mf, 2.0) + sff;
  }
  const double sy = std::sqrt(syy / count);
  const double sf = std::sqrt(sff / count);
  return (myf - (my * mf)) / (sf * sy);
}

template <typename Form>
double ResidualSumOfSquares(std::int32_t n, const double* x, const double* y, const Form& form) {
  double s = 0.0;
  for (std::int32_t i = 0; i < n; ++i) s = power(form.residual(x[i], y[i]), 2.0) + s;
  return s;
}

template <typename Form>
double LinearCorrelation(std::int32_t n, const double* x, const double* y, const Form& form) {
  CorrelationSums sums;
  for (std::int32_t i = 0; i < n; ++i) sums.Add(y[i], form.fitted(x[i]));
  return LinearCorrelationOf(sums, n, x, y, form);
}

template <typename Form>
double SpecialCorrelation(std::int32_t n, const double* x, const double* y, const Form& form) {
  double sy2 = 0.0;
  double t = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double f = form.fitted(x[i]);
    sy2 = power(y[i], 2.0) + sy2;
    t = (((2.0 * y[i]) * f) + t) - power(f, 2.0);
  }
  return std::sqrt(t / sy2);
}

template <typename Form>
double VariationCoefficient(std::int32_t n, const double* x, const double* y, const Form& form) {
  const double count = static_cast<double>(n);
  double my = 0.0;
  double r = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    my = y[i] + my;
    r = power(y[i] - form.fitted(x[i]), 2.0) + r;
  }
  my = my / count;
  return (std::sqrt(r / count) * 100.0) / my;
}

// All four in two walks over the pairs instead of five: every sum that needs
// only a pair and its fitted value in the first, each sum in its own order
// and grouping as in the functions above (so with their bits), the linear
// correlation's spreads about the means in the second.
template <typename Form>
AgreementMeasures AllMeasures(std::int32_t n, const double* x, const double* y, const Form& form) {
  const double count = static_cast<double>(n);
  double rss = 0.0;
  CorrelationSums sums;
  double sy2 = 0.0;
  double t = 0.0;
  double r = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double f = form.fitted(x[i]);
    rss = power(form.residual(x[i], y[i]), 2.0) + rss;
    sums.Add(y[i], f);
    sy2 = power(y[i], 2.0) + sy2;
    t = (((2.0 * y[i]) * f) + t) - power(f, 2.0);
    r = power(y[i] - f, 2.0) + r;
  }
  AgreementMeasures measures;
  measures.residual_sum_of_squares = rss;
  measures.linear_correlation = LinearCorrelationOf(sums, n, x, y, form);
  measures.special_correlation = std::sqrt(t / sy2);
  measures.variation_coefficient = (std::sqrt(r / count) * 100.0) / (sums.y / count);
  return measures;
}

}  // namespace

AgreementMeasures measure_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m) {
  return AllMeasures(n, x, y, LogLine{intercept, m});
}
AgreementMeasures measure_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1, double a2) {
  return AllMeasures(n, x, y, Quadratic{a0, a1, a2});
}
AgreementMeasures measure_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m) {
  return AllMeasures(n, x, y, PowerLaw{a, b, m});
}
AgreementMeasures measure_fitted_values(std::int32_t n, const double* fitted, const double* y) {
  return AllMeasures(n, fitted, y, Fitted{});
}

double residual_sum_of_squares_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m) {
  return ResidualSumOfSquares(n, x, y, LogLine{intercept, m});
}
double linear_correlation_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m) {
  return LinearCorrelation(n, x, y, LogLine{intercept, m});
}
double special_correlation_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m) {
  return SpecialCorrelation(n, x, y, LogLine{intercept, m});
}
double variation_coefficient_log_line(std::int32_t n, const double* x, const double* y, double intercept, double m) {
  return VariationCoefficient(n, x, y, LogLine{intercept, m});
}

double residual_sum_of_squares_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1,
                                         double a2) {
  return ResidualSumOfSquares(n, x, y, Quadratic{a0, a1, a2});
}
double linear_correlation_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1, double a2) {
  return LinearCorrelation(n, x, y, Quadratic{a0, a1, a2});
}
double special_correlation_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1,
                                     double a2) {
  return SpecialCorrelation(n, x, y, Quadratic{a0, a1, a2});
}
double variation_coefficient_quadratic(std::int32_t n, const double* x, const double* y, double a0, double a1,
                                       double a2) {
  return VariationCoefficient(n, x, y, Quadratic{a0, a1, a2});
}

double residual_sum_of_squares_power_law(std::int32_t n, const double* x, const double* y, double a, double b,
                                         double m) {
  return ResidualSumOfSquares(n, x, y, PowerLaw{a, b, m});
}
double linear_correlation_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m) {
  return LinearCorrelation(n, x, y, PowerLaw{a, b, m});
}
double special_correlation_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m) {
  return SpecialCorrelation(n, x, y, PowerLaw{a, b, m});
}
double variation_coefficient_power_law(std::int32_t n, const double* x, const double* y, double a, double b, double m) {
  return VariationCoefficient(n, x, y, PowerLaw{a, b, m});
}

}  // namespace fit
