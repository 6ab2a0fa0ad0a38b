// The elementary functions of qhfit-plot's own estimates, with the same bits
// on every platform: the C library's log and exp differ in the last bit
// between systems, and a search seeded with them ends elsewhere within its
// tolerance. The logarithm and exponential are the dialogue's (fit/power.h),
// powers of ten textio's.
#pragma once

#include <limits>

namespace plot {

// The value of a number that is not there.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln v; -infinity for 0, NaN below 0.  Log(1.0) -> 0.0
double Log(double v);

// e^v for finite v (0 far below, +infinity far above); NaN for NaN or an
// infinity, as the dialogue's exponential gives.  Exp(0.0) -> 1.0
double Exp(double v);

// ln(1 + x), accurate also where x is far below 1: the logarithm of the
// rounded 1 + x corrected by x / ((1 + x) - 1).  Log1p(1e-20) -> 1e-20
double Log1p(double x);

// 10^e with one rounding: exact for |e| <= 22.  TenTo(-2) -> 0.01
double TenTo(int e);

// The largest e with 10^e <= v, for finite v > 0.  DecimalExponent(999.9) -> 2
int DecimalExponent(double v);

}  // namespace plot
