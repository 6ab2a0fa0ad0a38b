#include "fit/quadratic_fit.h"

#include <cmath>

#include "fit/agreement_measures.h"
#include "fit/power.h"

namespace fit {

namespace {

struct NormalEquationsSolution {
  double a0;
  double a1;
  double a2;
  double sx;  // the running sum of the stages, for the mean stage
};

// The three normal equations, expanded and solved by Cramer's rule, for the
// stages stage(i), i = 0 .. n-1, and the discharges y. `also(i)` runs in the
// same pass, after the sums of i: other sums over the pairs, each in its own
// order, at no further walk over the arrays.
template <typename Stage, typename Also>
NormalEquationsSolution SolveNormalEquations(std::int32_t n, Stage stage, const double* y, Also also) {
  double sx = 0.0;
  double sy = 0.0;
  double sx2 = 0.0;
  double sx3 = 0.0;
  double sx4 = 0.0;
  double sxy = 0.0;
  double sx2y = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = stage(i);
    const double w = y[i];
    sx = v + sx;
    sy = w + sy;
    sx2 = power(v, 2.0) + sx2;
    sx3 = power(v, 3.0) + sx3;
    sx4 = power(v, 4.0) + sx4;
    sxy = (w * v) + sxy;
    sx2y = (power(v, 2.0) * w) + sx2y;
    also(i);
  }
  const double count = static_cast<double>(n);

  const double d1 = (sx2 * sx4) - power(sx3, 2.0);
  const double d2 = d1 * count;
  const double d3 = d2 + (((2.0 * sx) * sx2) * sx3);
  const double d4 = d3 - power(sx2, 3.0);
  const double d = d4 - (power(sx, 2.0) * sx4);

  double p = ((sx3 * sx) - power(sx2, 2.0)) * sx2y;
  double q = ((sx2 * sx4) - power(sx3, 2.0)) * sy;
  double r = ((sx3 * sx2) - (sx * sx4)) * sxy;
  const double n0 = p + (q + r);

  p = ((sx4 * count) - power(sx2, 2.0)) * sxy;
  q = ((sx2 * sx3) - (sx4 * sx)) * sy;
  r = ((sx * sx2) - (count * sx3)) * sx2y;
  const double n1 = (p + q) + r;

  p = ((sx2 * count) - power(sx, 2.0)) * sx2y;
  q = ((sx * sx3) - power(sx2, 2.0)) * sy;
  r = ((sx2 * sx) - (count * sx3)) * sxy;
  const double n2 = p + (q + r);

  return {n0 / d, n1 / d, n2 / d, sx};
}

// With fewer than three different stages the system is singular and the
// raw solution's NaN or rounding residues are the answer. Two distinct
// values seen so far are all that has to be remembered.
bool HasThreeDifferentValues(std::int32_t n, const double* x) {
  if (n < 3) return false;
  const double first = x[0];
  bool have_second = false;
  double second = 0.0;
  for (std::int32_t i = 1; i < n; ++i) {
    if (x[i] == first) continue;
    if (!have_second) {
      second = x[i];
      have_second = true;
    } else if (x[i] != second) {
      return true;
    }
  }
  return false;
}

}  // namespace

void fit_quadratic(std::int32_t n, const double* x, const double* y, double& a0, double& a1, double& a2) {
  const NormalEquationsSolution raw = SolveNormalEquations(
      n, [x](std::int32_t i) { return x[i]; }, y, [](std::int32_t) {});
  a0 = raw.a0;
  a1 = raw.a1;
  a2 = raw.a2;
  if (!HasThreeDifferentValues(n, x)) return;

  // Stages hundreds of metres above the datum make the power sums cancel
  // catastrophically (a zero determinant from dozens of good points, or
  // coefficients far from the least squares). The same equations about the
  // mean stage are well conditioned; their solution is moved back to the
  // datum and replaces the raw one only where it fits clearly better, so
  // the raw arithmetic stands wherever it is sound.
  const double c = raw.sx / static_cast<double>(n);
  // The raw solution's residual sum and the sum of the squared discharges
  // are taken in the same pass.
  double raw_residual = 0.0;
  double sum_of_squares = 0.0;
  const NormalEquationsSolution centred = SolveNormalEquations(
      n, [x, c](std::int32_t i) { return x[i] - c; }, y,
      [&](std::int32_t i) {
        raw_residual = power(residual_quadratic(x[i], y[i], raw.a0, raw.a1, raw.a2), 2.0) + raw_residual;
        sum_of_squares = power(y[i], 2.0) + sum_of_squares;
      });
  const double b2 = centred.a2;
  const double b1 = centred.a1 - ((2.0 * c) * centred.a2);
  const double b0 = (centred.a0 - (centred.a1 * c)) + ((centred.a2 * c) * c);

  const double centred_residual = residual_sum_of_squares_quadratic(n, x, y, b0, b1, b2);
  if (!std::isfinite(b0) || !std::isfinite(b1) || !std::isfinite(b2) || !std::isfinite(centred_residual)) return;
  constexpr double kRelativeMargin = 0x1p-30;
  constexpr double kAbsoluteMargin = 0x1p-40;
  if (raw_residual <= ((centred_residual * (1.0 + kRelativeMargin)) + (sum_of_squares * kAbsoluteMargin))) return;
  a0 = b0;
  a1 = b1;
  a2 = b2;
}

}  // namespace fit
