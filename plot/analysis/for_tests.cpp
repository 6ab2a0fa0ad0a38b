/*
 * Chains the separate steps of the power and quadratic analysis into single calls. Each function
 * takes the logarithms or the design first and passes them to the step that needs them; a design
 * that cannot be formed ends the chain with an empty result. LogLineRss goes its own way through
 * FitLinear and reports failure as NaN.
 */
#include "plot/analysis/for_tests.h"

#include <limits>
#include <utility>
#include <vector>

#include "plot/analysis/linear_least_squares.h"
#include "plot/base/filled_columns.h"
#include "plot/base/portable_math.h"

namespace plot {

PowerModel FitPower(std::span<const double> h, std::span<const double> q, double b, unsigned threads) {
  TwoColumns logs = PowerLogsOf(h, q, b, threads);
  PowerModel model = FitPowerLine(logs, b);
  // Comes last: it needs the fitted model, and `logs` is given up here and must not be read
  // afterwards.
  MeasurePowerOnQ(h, q, threads, std::move(logs), model);
  return model;
}

std::optional<PowerUncertainty> PowerUncertaintyOf(std::span<const double> h, std::span<const double> q, double b,
                                                   double a, double m, bool b_estimated, unsigned threads) {
  const TwoColumns logs(h.size(), threads, [&](std::size_t from, std::size_t to, double* x, double* y) {
    // Each part writes only its own indices, so the parts can run beside each other without a
    // lock.
    for (std::size_t i = from; i < to; ++i) {
      x[i] = Log(h[i] - b);
      y[i] = Log(q[i]);
    }
  });
  return PowerUncertaintyOf(h, logs.first(), logs.second(), b, a, m, b_estimated);
}

std::optional<PowerUncertainty> PowerUncertaintyOf(std::span<const double> h, std::span<const double> x,
                                                   std::span<const double> y, double b, double a, double m,
                                                   bool b_estimated) {
  const std::optional<PowerDesign> design = PowerDesignOf(h, x, y, b, b_estimated);
  if (!design) return std::nullopt;
  return PowerUncertaintyFrom(*design, b, a, m);
}

std::optional<QuadraticUncertainty> QuadraticUncertaintyOf(std::span<const double> h, std::span<const double> q,
                                                           double a0, double a1, double a2) {
  const std::optional<QuadraticDesign> design = QuadraticDesignOf(h, q);
  if (!design) return std::nullopt;
  return QuadraticUncertaintyFrom(*design, a0, a1, a2);
}

double LogLineRss(std::span<const double> h, std::span<const double> q, double b) {
  // The loop runs over h and reads q at the same index, so both must have one length.
  std::vector<double> x(h.size());
  std::vector<double> y(q.size());
  for (std::size_t i = 0; i < h.size(); ++i) {
    x[i] = Log(h[i] - b);
    y[i] = Log(q[i]);
  }
  const auto fit = FitLinear(y, x);
  // NaN stands for a line FitLinear cannot determine: fewer than two pairs, equal stages, or a
  // logarithm that is not finite.
  return fit ? fit->residual_sum_of_squares : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace plot
