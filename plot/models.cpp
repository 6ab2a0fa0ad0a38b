#include "plot/models.h"

#include <cstdint>

#include "plot/parallel_for.h"

namespace plot {

namespace {

std::int32_t CountOf(const std::vector<double>& values) { return static_cast<std::int32_t>(values.size()); }

}  // namespace

PowerModel FitPower(const std::vector<double>& h, const std::vector<double>& q, double b, unsigned threads) {
  PowerModel model;
  model.b = b;
  const std::int32_t n = CountOf(h);
  // The step transforms its pairs in place, so it takes copies; each
  // logarithm is the dialogue's alone, whichever thread takes it.
  std::vector<double> x = h;
  std::vector<double> y = q;
  ParallelFor(h.size(), threads, [&](std::size_t from, std::size_t to) {
    fit::log_transform(static_cast<std::int32_t>(to - from), x.data() + from, y.data() + from, b);
  });
  model.on_log_q = fit::fit_power_law_transformed(n, x.data(), y.data(), model);
  // The measures against Q need each fitted value several times: one power
  // each, kept where the transformed stages were.
  y.clear();
  y.shrink_to_fit();
  ParallelFor(h.size(), threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) x[i] = fit::fitted_power_law(h[i], model.a, model.b, model.m);
  });
  model.on_q = fit::measure_fitted_values(n, x.data(), q.data());
  return model;
}

QuadraticModel FitQuadratic(const std::vector<double>& h, const std::vector<double>& q) {
  QuadraticModel model;
  const std::int32_t n = CountOf(h);
  fit::fit_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2);
  model.on_q = fit::measure_quadratic(n, h.data(), q.data(), model.a0, model.a1, model.a2);
  return model;
}

double PowerQ(const PowerModel& model, double h) { return fit::fitted_power_law(h, model.a, model.b, model.m); }

double QuadraticQ(const QuadraticModel& model, double h) {
  return fit::fitted_quadratic(h, model.a0, model.a1, model.a2);
}

}  // namespace plot
