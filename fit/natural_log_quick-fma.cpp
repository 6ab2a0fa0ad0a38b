#include "fit/natural_log_quick.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fit/natural_log_table.h"

// The quick logarithm: the fused multiply-add is compiled into one function
// for the processors that have it; natural_log (fit/power.cpp) takes it only
// where the processor reports it.

namespace fit {

namespace {

using namespace quick_log;

Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// |a| >= |b|.
Pair FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

__attribute__((target("fma"))) bool LogWithFusedMultiplyAdd(double v, double* ln) {
  // v = 2^k * m with m in [1 - 2^-10, 2 - 2^-9): m next to 2 is taken as
  // m / 2 next to 1, so that k ln 2 never cancels against ln c.
  // c = 1 + i/256 next to m, i from the top fraction bits rounded; m - c
  // is exact (both within a factor of 2), and t = (m - c) / c is carried in
  // two parts.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFu;
  int k = static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>(fraction | 0x3FF0000000000000u);
  std::uint64_t i = (fraction + (std::uint64_t{1} << 43)) >> 44;
  if (i == 256) {
    m = m * 0.5;
    ++k;
    i = 0;
  }
  const double c = 1.0 + (static_cast<double>(i) * 0x1p-8);
  const double d = m - c;
  const double t = d * INVERSE[i];
  const double t_lo = std::fma(-t, c, d) * INVERSE[i];

  // ln(1 + t) = t - t^2/2 + t^3 (1/3 - t/4 + ... + t^6/9), |t| <= 2^-9:
  // the first two terms in two parts, the rest in one.
  const double square = t * t;
  const double square_lo = std::fma(t, t, -square) + ((2.0 * t) * t_lo);
  // The series in pairs of terms, so that its steps do not wait on each
  // other one by one.
  const double pair01 = std::fma(-1.0 / 4.0, t, 1.0 / 3.0);
  const double pair23 = std::fma(-1.0 / 6.0, t, 1.0 / 5.0);
  const double pair45 = std::fma(-1.0 / 8.0, t, 1.0 / 7.0);
  const double upper = std::fma(std::fma(1.0 / 9.0, square, pair45), square, pair23);
  const double series = std::fma(upper, square, pair01);
  const Pair head = FastTwoSum(t, -0.5 * square);
  const double tail = ((head.lo + t_lo) - (0.5 * square_lo)) + (series * (square * t));

  // ln v = k ln 2 + ln c + ln(1 + t).
  const double kd = static_cast<double>(k);
  const Pair first = TwoSum(kd * LN2_HI, LN_TABLE[i].hi);
  const Pair second = TwoSum(first.hi, head.hi);
  const double rest = ((first.lo + second.lo) + ((kd * LN2_LO) + LN_TABLE[i].lo)) + tail;

  // Times L / ln 2.
  const Pair product = FastTwoSum(second.hi, rest - (second.hi * SHORTFALL));
  if (product.hi == 0.0) return false;

  // The nearest double to the product is product.hi; it is the answer when
  // no rounding boundary lies within the error bound of the product. Below
  // a power of two the boundary is half as far.
  const std::uint64_t hi_bits = std::bit_cast<std::uint64_t>(product.hi);
  const double unit = std::bit_cast<double>((((hi_bits >> 52) & 0x7FFu) - 52u) << 52);
  double boundary = 0.5 * unit;
  if ((hi_bits & 0x000FFFFFFFFFFFFFu) == 0 && (product.lo < 0.0) != (product.hi < 0.0)) {
    boundary = 0.25 * unit;
  }
  if (std::fabs(product.lo) + (std::fabs(product.hi) * ERROR_BOUND) >= boundary) return false;
  *ln = product.hi;
  return true;
}

}  // namespace

bool natural_log_quick(double v, double* ln) {
  if (!(v >= DBL_MIN && v <= DBL_MAX) || v == 1.0) return false;
  return LogWithFusedMultiplyAdd(v, ln);
}

}  // namespace fit
