// 10^k by square and multiply, the one power of ten of the I/O layer: number
// conversion and digit generation must scale with exactly the same roundings.
#pragma once

#include <cstdint>

#include "textio/os/processor.h"

namespace textio {

// result = 1, base = 10; for each bit of k from the least significant: when
// set, result = result * base; unless it was the highest set bit,
// base = base * base. Every step one binary64 rounding, overflow giving
// infinity. PowerOfTen(0) -> 1.0, PowerOfTen(22) -> 1e22 exactly,
// PowerOfTen(400) -> +infinity. Cannot fail.
//
// The exponents that finite values need are looked up in a table that the
// compiler fills with this very loop (its arithmetic rounds like the
// processor's, to nearest); the rest are multiplied out.
double PowerOfTenQuick(std::uint32_t k);

// The loop itself, at run time for every k: the reference for the table.
constexpr double PowerOfTenByRules(std::uint32_t k) {
  double result = 1.0;
  double base = 10.0;
  while (k != 0) {
    if ((k & 1u) != 0) result = result * base;
    k >>= 1;
    if (k != 0) base = base * base;
  }
  return result;
}

// The one choice between the two (the portable build takes the loop).
inline double PowerOfTen(std::uint32_t k) {
  if constexpr (os::kQuickPaths) {
    return PowerOfTenQuick(k);
  } else {
    return PowerOfTenByRules(k);
  }
}

}  // namespace textio
