#include "plot/analysis/regression.h"

namespace plot {

namespace {

// A pivot below this share of its diagonal element marks a regressor that
// the others give to rounding, as the two-regressor fit's determinant test.
constexpr double kSingular = 1e-13;

using Square = std::array<std::array<double, kMostRegressors>, kMostRegressors>;

// With the count known to the compiler, so that its loops unroll: the same
// operations in the same order for each count.
template <int k>
bool SolveFixed(Regression& fit, Square& s, std::array<double, kMostRegressors>& sy) {
  // s = L L' in the lower triangle, in place.
  for (int a = 0; a < k; ++a) {
    const double diagonal = s[a][a];
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) return false;
    double pivot = diagonal;
    for (int c = 0; c < a; ++c) pivot -= s[a][c] * s[a][c];
    if (!(pivot > kSingular * diagonal)) return false;
    s[a][a] = std::sqrt(pivot);
    for (int b = a + 1; b < k; ++b) {
      double value = s[b][a];
      for (int c = 0; c < a; ++c) value -= s[b][c] * s[a][c];
      s[b][a] = value / s[a][a];
    }
  }
  // L^-1 column by column, then S^-1 = L^-T L^-1.
  Square li{};
  for (int col = 0; col < k; ++col) {
    for (int a = col; a < k; ++a) {
      double value = a == col ? 1.0 : 0.0;
      for (int c = col; c < a; ++c) value -= s[a][c] * li[c][col];
      li[a][col] = value / s[a][a];
    }
  }
  for (int a = 0; a < k; ++a) {
    for (int b = 0; b < k; ++b) {
      double value = 0.0;
      for (int c = a > b ? a : b; c < k; ++c) value += li[c][a] * li[c][b];
      fit.inverse[a][b] = value;
    }
  }
  for (int a = 0; a < k; ++a) {
    double value = 0.0;
    for (int b = 0; b < k; ++b) value += fit.inverse[a][b] * sy[b];
    fit.slope[a] = value;
  }
  double intercept = fit.mean_y;
  for (int a = 0; a < k; ++a) intercept -= fit.slope[a] * fit.mean[a];
  fit.intercept = intercept;
  return true;
}

}  // namespace

bool SolveCentred(Regression& fit, Square& s, std::array<double, kMostRegressors>& sy) {
  static_assert(kMostRegressors == 7);
  switch (fit.regressors) {
    case 0:
      return SolveFixed<0>(fit, s, sy);
    case 1:
      return SolveFixed<1>(fit, s, sy);
    case 2:
      return SolveFixed<2>(fit, s, sy);
    case 3:
      return SolveFixed<3>(fit, s, sy);
    case 4:
      return SolveFixed<4>(fit, s, sy);
    case 5:
      return SolveFixed<5>(fit, s, sy);
    case 6:
      return SolveFixed<6>(fit, s, sy);
    case 7:
      return SolveFixed<7>(fit, s, sy);
    default:
      return false;
  }
}

double Spread(const Regression& fit, double w0, std::span<const double> w) {
  const int k = fit.regressors;
  std::array<double, kMostRegressors> d{};
  for (int a = 0; a < k && a < static_cast<int>(w.size()); ++a) d[a] = w[a];
  for (int a = 0; a < k; ++a) d[a] -= w0 * fit.mean[a];
  double form = 0.0;
  for (int a = 0; a < k; ++a) {
    double row = 0.0;
    for (int b = 0; b < k; ++b) row += fit.inverse[a][b] * d[b];
    form += d[a] * row;
  }
  return (w0 * w0) / static_cast<double>(fit.n) + form;
}

}  // namespace plot
