// The real power operation used for every square, cube and fourth power of
// the fits and measures, and the logarithm and exponential of the power fit.
#pragma once

#include "textio/os/processor.h"

namespace fit {

// v^p, the first rule that applies: p = 0 -> 1; v = 1 -> 1; p whole with
// |p| < 2^31 -> repeated squaring over the bits of |p| (1 / r for p < 0;
// zero base: 0 or +infinity); otherwise 2^(p * log2 v) for finite v > 0, NaN
// for v < 0 or v = +infinity, 0 or +infinity for v = 0.
//   power(v, 2.0) == v * v;  power(v, 3.0) == v * (v * v);
//   power(v, 4.0) == (v * v) * (v * v);  power(-2.0, 3.0) -> -8.0
// Cannot fail.
//
// The squares, cubes and fourth powers of the fits are written out here so
// that every caller gets the bare products. They are the products repeated
// squaring forms (its 1 * t is exact, NaN payloads included); a zero base
// gives +0 as the rules say, also for the cube of -0. The portable build
// takes power_by_rules for every exponent.
double power_by_rules(double v, double p);
inline double power(double v, double p) {
  if constexpr (textio::os::kQuickPaths) {
    if (p == 2.0) return v * v;
    if (p == 3.0) return v == 0.0 ? 0.0 : v * (v * v);
    if (p == 4.0) {
      const double square = v * v;
      return square * square;
    }
  }
  return power_by_rules(v, p);
}
// power_by_rules follows the same rules with no short cut: the by-rules side
// the written-out products are checked against.

// ln v, as the 64-bit ln 2 times log2 v.  natural_log(2.0) -> 0x3FE62E42FEFA39EF
// ln 0 -> -infinity; ln of a negative number -> the default NaN (bits
// 0xFFF8000000000000); ln NaN -> NaN; ln +infinity -> +infinity.
// Cannot fail. Where the processor has fused multiply-add, most values take
// the quick way (fit/natural_log_quick.h) to the same bits.
double natural_log(double v);

// natural_log the extended-precision way for every v, on every processor:
// the reference that the quick way is checked against.
double natural_log_by_rules(double v);

// e^v.  exponential(0.0) -> 1.0;  exponential(710.0) -> +infinity
// e^NaN -> NaN; e^(+-infinity) -> the default NaN (bits
// 0xFFF8000000000000), not infinity or 0.
double exponential(double v);

// The default NaN of invalid operations: sign bit set, bits 0xFFF8000000000000.
double default_nan();

}  // namespace fit
