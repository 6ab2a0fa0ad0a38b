// Steps of the analysis in one call each, for the tests and for the
// segmented fit's one segment: the run takes the parts these calls are made
// of (run_analysis.cpp), beside each other and on logarithms taken once.
#pragma once

#include <optional>
#include <span>

#include "plot/analysis/models.h"
#include "plot/analysis/parameter_uncertainty.h"

namespace plot {

// The dialogue's power step on copies of h and q, then the measures against
// Q: PowerLogsOf, FitPowerLine, MeasurePowerOnQ. b at or above the smallest
// stage gives NaN everywhere, as in the dialogue. The logarithms and fitted
// values are taken on up to `threads` threads, every sum in order on one.
PowerModel FitPower(std::span<const double> h, std::span<const double> q, double b, unsigned threads = 1);

// The power model's uncertainty with the dialogue's a and m at `b` (below
// every stage, every Q above 0): PowerDesignOf, then PowerUncertaintyFrom.
// Returns nothing when the log-space design is singular (fewer than two
// different stages). The logarithms are taken on up to `threads` threads.
std::optional<PowerUncertainty> PowerUncertaintyOf(std::span<const double> h, std::span<const double> q, double b,
                                                   double a, double m, bool b_estimated, unsigned threads = 1);
// The same from the logarithms already taken: x = ln(H - b), y = ln Q
// (PowerLogsOf), with the bits Log gives them.
std::optional<PowerUncertainty> PowerUncertaintyOf(std::span<const double> h, std::span<const double> x,
                                                   std::span<const double> y, double b, double a, double m,
                                                   bool b_estimated);

// QuadraticDesignOf, then QuadraticUncertaintyFrom. Returns nothing with
// fewer than three different stages.
std::optional<QuadraticUncertainty> QuadraticUncertaintyOf(std::span<const double> h, std::span<const double> q,
                                                           double a0, double a1, double a2);

// The residual sum of squares of the least-squares line through
// (ln(H - b), ln Q), computed about the means for accuracy. b must be below
// every stage and every Q above 0.
//   H = 2, 3, 5, Q = 1, 2, 4, b = 1 -> 0 (Q = H - 1 exactly)
double LogLineRss(std::span<const double> h, std::span<const double> q, double b);

}  // namespace plot
