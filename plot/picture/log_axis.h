// Logarithmic axis scales for discharge, and for H - b in the log-log view:
// decade ticks with their labels and minor ticks at 2 to 9 times each decade,
// computed with the project's own powers of ten and logarithm so that every
// tick and page position has the same bits on every platform.
#pragma once

#include <string>
#include <vector>

#include "plot/base/decades.h"

namespace plot {

struct LogTick {
  double value = 1.0;
  bool decade = false;  // 10^k: drawn longer, and always labelled unless crowded
  std::string label;    // empty for an unlabelled tick
};

struct LogAxis {
  double min = 1.0;   // the first tick, at or below the data: 1, 2 or 5 times a power of ten
  double max = 10.0;  // the last tick, at or above the data, likewise
  std::vector<LogTick> ticks;
};

// The text of `mantissa` (1 to 9) times 10^k as a reader writes it: plain
// digits from 0.001 to 100000, beyond that (or with `powers`, for an axis
// that reaches beyond) with a superscript power.
//   (1, 3) -> "1000";  (2, -2) -> "0.02";  (1, 6) -> "10⁶";  (5, 7) -> "5·10⁷"
//   (1, -3, powers) -> "10⁻³"
std::string LogTickLabel(int mantissa, int k, bool powers = false);

// An axis over [low, high]; values at or below 0 and non-finite values are
// the caller's to leave out first, and low <= 0 is taken as high / 10. The
// ends are 1, 2 or 5 times a power of ten. Decades are labelled; a range of
// at most three decades also gets labels at 2 and 5 times each decade, one of
// at most one decade at every minor tick; past ten decades every other
// decade label is left out, and past thirty decades the minor ticks. At most
// a few thousand ticks whatever the range. An axis that reaches beyond
// 0.001 .. 100000 writes every label with a power of ten. An axis of less
// than a factor of four has round linear steps instead (10 .. 20: 10, 12,
// ..., 20). Cannot fail.
//   0.7 .. 11300 -> 0.5 .. 20000; labels 1, 10, 100, 1000, 10000
//   4.46 .. 186.37 -> 2 .. 200; labels 2, 5, 10, 20, 50, 100, 200
LogAxis LogScale(double low, double high);

// Where v > 0 lies between axis.min (0) and axis.max (1), by natural
// logarithms; v outside the axis gives a value outside [0, 1].
double LogFraction(const LogAxis& axis, double v);

}  // namespace plot
