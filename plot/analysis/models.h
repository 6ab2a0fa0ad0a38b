// The two model forms fitted to the gaugings with the dialogue's own
// arithmetic, and every agreement measure of each.
#pragma once

#include <span>
#include <vector>

#include "fit/agreement_measures.h"
#include "fit/power_fit.h"
#include "fit/quadratic_fit.h"
#include "plot/base/filled_columns.h"

namespace plot {

// Q = a * (H - b)^m.
struct PowerModel : fit::PowerFit {
  fit::AgreementMeasures on_q;      // against the untransformed gaugings
  fit::AgreementMeasures on_log_q;  // of the line through (ln(H - b), ln Q); the dialogue prints two of these
};

// Q = a0 + a1 * H + a2 * H^2.
struct QuadraticModel : fit::QuadraticFit {
  fit::AgreementMeasures on_q;
};

// The dialogue's power step on copies of h and q, then the measures against
// Q, in three steps, so that the run uses the logarithms again and runs
// other work between them (b at or above the smallest stage gives NaN
// everywhere, as in the dialogue: callers check first):
// ln(H - b) (first) and ln Q (second) of every gauging, the dialogue's
// transform, on up to `threads` threads;
TwoColumns PowerLogsOf(std::span<const double> h, std::span<const double> q, double b, unsigned threads = 1);
// the line through them and its measures in log space (on_q left empty);
PowerModel FitPowerLine(const TwoColumns& logs, double b);
// the measures of `model` against Q, its fitted values kept in the
// logarithms' storage, which they end.
void MeasurePowerOnQ(std::span<const double> h, std::span<const double> q, unsigned threads, TwoColumns&& logs,
                     PowerModel& model);

// The dialogue's quadratic branch. Fewer than three distinct stages give
// NaN or meaningless coefficients.
QuadraticModel FitQuadratic(std::span<const double> h, std::span<const double> q);

// Fitted discharge at stage h: the measures' own fitted values, so that the
// residuals drawn are the ones measured.
double PowerQ(const PowerModel& model, double h);
double QuadraticQ(const QuadraticModel& model, double h);

}  // namespace plot
