// The power fit's logarithms four at a time: the quick logarithm
// (fit/natural_log_quick.h) in the four lanes of AVX2 registers, step for
// step the same operations on the same numbers, so that every lane gives the
// bits the one-value form gives and refuses where it refuses. Built only
// where the processor may have AVX2 (textio::os::kMayHaveAvx2), and to be
// called only where it has, with fused multiply-add and the system saving
// its registers (textio::os::HasAvx2AndFma()).
#pragma once

#include <cstdint>

namespace fit {

// The four values at v: for each lane j that natural_log_quick(v[j], ...)
// decides, ln[j] is set to its result and bit j of the returned mask is set;
// the other ln[j] are left untouched. Neither array needs an alignment.
//   v = {2, 1, 0, 4} -> 0b1001, ln[0] == natural_log(2), ln[3] == natural_log(4)
int natural_log_lanes(const double* v, double* ln);

// log_transform (fit/power_fit.h) for the first n - n % 4 pairs, four pairs
// at a time; the values no lane decides go to natural_log_by_rules one by
// one (natural_log would send them there).
// Returns the count of pairs done, n - n % 4 (0 for n <= 0); the rest is
// the caller's. x and y must not overlap.
std::int32_t log_transform_lanes(std::int32_t n, double* x, double* y, double b);

}  // namespace fit
