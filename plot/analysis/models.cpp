#include "plot/analysis/models.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "plot/analysis/stage_memo.h"
#include "plot/base/parallel_for.h"

namespace plot {

namespace {

std::int32_t CountOf(std::span<const double> values) { return static_cast<std::int32_t>(values.size()); }

}  // namespace

TwoColumns PowerLogsOf(std::span<const double> h, std::span<const double> q, double b, unsigned threads) {
  // The step transforms its pairs in place, so it takes copies. Each
  // logarithm is the dialogue's alone, whichever thread takes it.
  return TwoColumns(h.size(), threads, [&](std::size_t from, std::size_t to, double* x, double* y) {
    std::copy(h.begin() + from, h.begin() + to, x + from);
    std::copy(q.begin() + from, q.begin() + to, y + from);
    fit::log_transform(static_cast<std::int32_t>(to - from), x + from, y + from, b);
  });
}

PowerModel FitPowerLine(const TwoColumns& logs, double b) {
  PowerModel model;
  model.b = b;
  const std::int32_t n = static_cast<std::int32_t>(logs.first().size());
  model.on_log_q = fit::fit_power_law_transformed(n, logs.first().data(), logs.second().data(), model);
  return model;
}

void MeasurePowerOnQ(std::span<const double> h, std::span<const double> q, unsigned threads, TwoColumns&& logs,
                     PowerModel& model) {
  // The measures need each fitted value several times: one power each, or
  // none for a stage seen before. Each part keeps its own memo. They are
  // kept where ln(H - b) was, so that the power model never holds more
  // than two columns beside the gaugings.
  const auto power_of = [&model](double stage) { return fit::fitted_power_law(stage, model.a, model.b, model.m); };
  const FilledColumn fitted(std::move(logs).Release(), h.size(), threads,
                            [&](std::size_t from, std::size_t to, double* values) {
                              StageMemo memo(power_of, to - from);
                              for (std::size_t i = from; i < to; ++i) values[i] = memo(h[i]);
                            });
  model.on_q = fit::measure_fitted_values(CountOf(h), fitted.values().data(), q.data());
}

QuadraticModel FitQuadratic(std::span<const double> h, std::span<const double> q) {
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
