// The natural logarithm of the power fit, the quick way: double-double
// arithmetic that decides the 64-bit result of the by-rules logarithm
// (natural_log_by_rules, fit/power.h) in nearly every case, and says so when
// it cannot. Built only where the processor may have fused multiply-add
// (textio::os::kMayHaveFma), and to be called only where it has
// (textio::os::HasFusedMultiplyAdd()).
#pragma once

namespace fit {

// For a finite normal v > 0, v != 1: ln v computed to about 2^-70 relative
// in double-double (a table of ln(1 + i/256), an exact reduction, a degree-9
// series for ln(1 + t) with |t| <= 2^-9), then multiplied by L / ln 2, L the
// 64-bit ln 2 of natural_log. The result is stored in *ln and true returned
// only when the value lies so far from a rounding boundary that the
// extended-precision logarithm (within a few units of its 64-bit last place)
// rounds to the same 64-bit value; about one value in 150 is refused.
// Returns false, *ln untouched, for every refusal and for any other v.
//   natural_log_quick(2.0, &ln) -> true, ln == 0x3FE62E42FEFA39EF
bool natural_log_quick(double v, double* ln);

}  // namespace fit
