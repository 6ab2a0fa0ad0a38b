/*
 * Wraps the shared logarithm, exponential and powers of ten, and builds Log1p and DecimalExponent
 * on them.
 */
#include "plot/base/portable_math.h"

#include <cmath>
#include <cstdint>

#include "fit/power.h"
#include "textio/power_of_ten.h"

namespace plot {

double Log(double v) { return fit::natural_log(v); }

double Exp(double v) { return fit::exponential(v); }

double Log1p(double x) {
  const double u = 1.0 + x;
  // Here x was lost in the rounding; the quotient below would be 0 / 0, and ln(1 + x) is x to
  // double precision.
  if (u == 1.0) return x;
  return fit::natural_log(u) * (x / (u - 1.0));
}

double TenTo(int e) {
  if (e >= 0) return textio::PowerOfTen(static_cast<std::uint32_t>(e));
  return 1.0 / textio::PowerOfTen(static_cast<std::uint32_t>(-e));
}

int DecimalExponent(double v) {
  int binary = 0;
  // frexp's mantissa lies in [0.5, 1), hence binary - 1 below: 1000 has binary 10, floor(9 *
  // 0.301) = 2, and the first loop raises it to 3.
  std::frexp(v, &binary);
  // log10(2) times the binary exponent is off by at most one either way.
  int e = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
  while (e < 308 && TenTo(e + 1) <= v) ++e;
  while (e > -330 && TenTo(e) > v) --e;
  return e;
}

}  // namespace plot
