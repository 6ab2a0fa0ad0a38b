#include "plot/models.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "plot/parallel_for.h"

namespace plot {

namespace {

std::int32_t CountOf(const std::vector<double>& values) { return static_cast<std::int32_t>(values.size()); }

}  // namespace

PowerModel FitPower(const std::vector<double>& h, const std::vector<double>& q, double b, unsigned threads) {
  PowerModel model;
  model.b = b;
  const std::int32_t n = CountOf(h);
  // The step transforms its pairs in place, so it takes copies, made by
  // the thread that transforms them: the first touch of new storage is its
  // dearest part. Each logarithm is the dialogue's alone, whichever thread
  // takes it.
  const std::unique_ptr<double[]> x(new double[h.size()]);
  std::unique_ptr<double[]> y(new double[h.size()]);
  ParallelFor(h.size(), threads, [&](std::size_t from, std::size_t to) {
    std::copy(h.begin() + from, h.begin() + to, x.get() + from);
    std::copy(q.begin() + from, q.begin() + to, y.get() + from);
    fit::log_transform(static_cast<std::int32_t>(to - from), x.get() + from, y.get() + from, b);
  });
  model.on_log_q = fit::fit_power_law_transformed(n, x.get(), y.get(), model);
  // The measures against Q need each fitted value several times: one power
  // each, kept where the transformed stages were.
  y.reset();
  ParallelFor(h.size(), threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) x[i] = fit::fitted_power_law(h[i], model.a, model.b, model.m);
  });
  model.on_q = fit::measure_fitted_values(n, x.get(), q.data());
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
