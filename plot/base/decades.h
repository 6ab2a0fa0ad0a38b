// Powers of ten and the decade of a value with the same bits on every
// platform, for the axes and for the round stage an equation is written
// about.
#pragma once

namespace plot {

// The decades DecadeOf and DecadeValue take, beyond which values count as
// these ends.
inline constexpr int kLowestDecade = -300;
inline constexpr int kHighestDecade = 300;

// The exponent k with 10^k <= v < 10^(k+1), for finite v > 0; values
// outside 1e-300 .. 1e300 are taken as those ends.
//   DecadeOf(1.0) -> 0;  DecadeOf(999.9) -> 2;  DecadeOf(0.001) -> -3
int DecadeOf(double v);

// 10^k for |k| <= 300, the negative powers as 1 / 10^-k (one rounding).
double DecadeValue(int k);

}  // namespace plot
