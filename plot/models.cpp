#include "plot/models.h"

#include "fit/agreement_measures.h"
#include "fit/power.h"
#include "fit/power_fit.h"
#include "fit/quadratic_fit.h"

namespace plot {

namespace {

std::int32_t CountOf(const std::vector<double>& values) { return static_cast<std::int32_t>(values.size()); }

}  // namespace

PowerModel FitPower(const std::vector<double>& h, const std::vector<double>& q, double b) {
  PowerModel model;
  model.b = b;
  const std::int32_t n = CountOf(h);
  std::vector<double> x = h;
  std::vector<double> y = q;
  double intercept = 0.0;
  fit::log_transform(n, x.data(), y.data(), b);
  fit::fit_log_line(n, x.data(), y.data(), intercept, model.m);
  model.on_log_q = {
      fit::residual_sum_of_squares_log_line(n, x.data(), y.data(), intercept, model.m),
      fit::linear_correlation_log_line(n, x.data(), y.data(), intercept, model.m),
      fit::special_correlation_log_line(n, x.data(), y.data(), intercept, model.m),
      fit::variation_coefficient_log_line(n, x.data(), y.data(), intercept, model.m),
  };
  model.a = fit::exponential(intercept);
  model.on_q = {
      fit::residual_sum_of_squares_power_law(n, h.data(), q.data(), model.a, b, model.m),
      fit::linear_correlation_power_law(n, h.data(), q.data(), model.a, b, model.m),
      fit::special_correlation_power_law(n, h.data(), q.data(), model.a, b, model.m),
      fit::variation_coefficient_power_law(n, h.data(), q.data(), model.a, b, model.m),
  };
  return model;
}

QuadraticModel FitQuadratic(const std::vector<double>& h, const std::vector<double>& q) {
  QuadraticModel model;
  const std::int32_t n = CountOf(h);
  fit::fit_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2);
  model.on_q = {
      fit::residual_sum_of_squares_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2),
      fit::linear_correlation_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2),
      fit::special_correlation_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2),
      fit::variation_coefficient_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2),
  };
  return model;
}

double PowerQ(const PowerModel& model, double h) { return fit::fitted_power_law(h, model.a, model.b, model.m); }

double QuadraticQ(const QuadraticModel& model, double h) {
  return fit::fitted_quadratic(h, model.a0, model.a1, model.a2);
}

}  // namespace plot
