#include "plot/base/decades.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "textio/power_of_ten.h"

namespace plot {

double DecadeValue(int k) {
  k = std::clamp(k, kLowestDecade, kHighestDecade);
  return k >= 0 ? textio::PowerOfTen(static_cast<std::uint32_t>(k))
                : 1.0 / textio::PowerOfTen(static_cast<std::uint32_t>(-k));
}

int DecadeOf(double v) {
  if (!(v > DecadeValue(kLowestDecade))) return kLowestDecade;
  if (!(v < DecadeValue(kHighestDecade))) return kHighestDecade;
  // log10(2) rounded down gives an estimate at most one decade off.
  int binary = 0;
  std::frexp(v, &binary);
  int k = std::clamp(static_cast<int>(std::floor((binary - 1) * 0.30102999566)), kLowestDecade, kHighestDecade);
  while (k > kLowestDecade && DecadeValue(k) > v) --k;
  while (k < kHighestDecade && DecadeValue(k + 1) <= v) ++k;
  return k;
}

}  // namespace plot
