// The power form Q = a * (H - b)^m, fitted as a straight line through
// (ln(H - b), ln Q).
#pragma once

#include <cstdint>

#include "fit/agreement_measures.h"

namespace fit {

struct PowerFit {
  double b = 0.0;          // given
  double intercept = 0.0;  // of the line in log space: ln a
  double a = 0.0;          // e^intercept
  double m = 0.0;
};

// x(i) := ln(x(i) - b), y(i) := ln y(i), for the n elements at x and y
// (x[0] is the first). H = 3, Q = 1, b = 1 -> x = ln 2, y = 0. Nothing is
// reported: H = b or Q = 0 gives -infinity, H < b or Q < 0 the default NaN.
void log_transform(std::int32_t n, double* x, double* y, double b);

// Least-squares line y = intercept + m * x through the n pairs at x and y.
//   x = 0, 1, 2 and y = 1, 3, 5 -> intercept 1, m 2
// No guard: a zero determinant (one pair, all x equal) gives NaN or
// infinities, a NaN or infinite logarithm NaN.
void fit_log_line(std::int32_t n, const double* x, const double* y, double& intercept, double& m);

// The whole power fit as the dialogue makes it, with fit.b given: the n
// pairs at x and y (H, Q) log-transformed in place, the line fitted through
// them, its measures taken in log space with the intercept, then
// a = e^intercept. Returns those measures; the measures against Q itself
// need the untransformed pairs (measure_power_law). Nothing is guarded: b
// at or above the smallest H, or a Q not above 0, gives NaN everywhere.
//   H = 1..5, Q = 2 * H^1.5, b = 0 -> a 2 and m 1.5 to the last bits or so
AgreementMeasures fit_power_law(std::int32_t n, double* x, double* y, PowerFit& fit);

// fit_power_law after its log_transform, for pairs transformed elsewhere
// (element by element, so in any order): the same fit and measures.
AgreementMeasures fit_power_law_transformed(std::int32_t n, const double* x, const double* y, PowerFit& fit);

}  // namespace fit
