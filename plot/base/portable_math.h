// The elementary functions of qhfit-plot's own estimates, with the same bits
// on every platform: the C library's log and exp differ in the last bit
// between systems, and a search seeded with them ends elsewhere within its
// tolerance. The logarithm and exponential are the dialogue's (fit/power.h),
// powers of ten textio's.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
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

// ln(1 + x) for x >= 0 within three units of the last place, in plain
// double arithmetic alone, so that the same bits come on every platform and
// a loop of them vectorises: several times quicker than Log1p, for the
// searches, whose tolerance lies far above its error. 1 + x = 2^k * m with
// m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(f / (2 + f)) with f = m - 1 by
// its series to z^11 / 23 (z = (f / (2 + f))^2 <= 0.0295, so the rest is
// below 1e-17), and the rounding of 1 + x put back as err * (2 - (1 + x)),
// err / (1 + x) to first order where it counts, below 2.
//   SearchLog1p(1e-20) -> 1e-20, SearchLog1p(1.0) -> ln 2 to 3 units
inline double SearchLog1p(double x) {
  const double w = 1.0 + x;
  // The rounding of 1 + x, exactly (Knuth's two-sum, without a branch).
  const double x_part = w - 1.0;
  const double err = (1.0 - (w - x_part)) + (x - x_part);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(w);
  // k counts the octaves of w >= 1 above [sqrt(1/2), sqrt(2)); integer and
  // conversion steps that SSE2 has, so that the loops vectorise.
  const std::uint64_t k = (bits - 0x3FE6A09E667F3BCDull) >> 52;
  const double m = std::bit_cast<double>(bits - (k << 52));
  const double kd = std::bit_cast<double>(k | 0x4330000000000000ull) - 4503599627370496.0;
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double series =
      1.0 / 3 +
      z * (1.0 / 5 +
           z * (1.0 / 7 +
                z * (1.0 / 9 +
                     z * (1.0 / 11 +
                          z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17 + z * (1.0 / 19 + z * (1.0 / 21 + z / 23)))))))));
  // ln 2 in a part whose product with k is exact and the rest.
  constexpr double kLn2High = 6.93147180369123816490e-01;
  constexpr double kLn2Low = 1.90821492927058770002e-10;
  const double rounding = err * std::max(0.0, 2.0 - w);
  return kd * kLn2High + ((kd * kLn2Low + rounding) + (2.0 * s + 2.0 * s * (z * series)));
}

// 10^e with one rounding: exact for |e| <= 22.  TenTo(-2) -> 0.01
double TenTo(int e);

// The largest e with 10^e <= v, for finite v > 0.  DecimalExponent(999.9) -> 2
int DecimalExponent(double v);

}  // namespace plot
