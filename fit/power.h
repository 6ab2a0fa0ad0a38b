// The real power operation used for every square, cube and fourth power of
// the fits and measures, and the logarithm and exponential of the power fit.
#pragma once

namespace fit {

// v^p, the first rule that applies: p = 0 -> 1; v = 1 -> 1; p whole with
// |p| < 2^31 -> repeated squaring over the bits of |p| (1 / r for p < 0;
// zero base: 0 or +infinity); otherwise 2^(p * log2 v) for finite v > 0, NaN
// for v < 0 or v = +infinity, 0 or +infinity for v = 0.
//   power(v, 2.0) == v * v;  power(v, 3.0) == v * (v * v);
//   power(v, 4.0) == (v * v) * (v * v);  power(-2.0, 3.0) -> -8.0
double power(double v, double p);

// ln v, as the 64-bit ln 2 times log2 v.  natural_log(2.0) -> 0x3FE62E42FEFA39EF
// ln 0 -> -infinity; ln of a negative number -> the default NaN (bits
// 0xFFF8000000000000); ln NaN -> NaN; ln +infinity -> +infinity.
double natural_log(double v);

// e^v.  exponential(0.0) -> 1.0;  exponential(710.0) -> +infinity
// e^NaN -> NaN; e^(+-infinity) -> the default NaN (bits
// 0xFFF8000000000000), not infinity or 0.
double exponential(double v);

// The default NaN of invalid operations: sign bit set, bits 0xFFF8000000000000.
double default_nan();

}  // namespace fit
