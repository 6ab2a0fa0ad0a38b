// 10^k by square and multiply, the one power of ten of the I/O layer: number
// conversion and digit generation must scale with exactly the same roundings.
#pragma once

#include <cstdint>

namespace textio {

// result = 1, base = 10; for each bit of k from the least significant: when
// set, result = result * base; unless it was the highest set bit,
// base = base * base. Every step one binary64 rounding, overflow giving
// infinity. PowerOfTen(0) -> 1.0, PowerOfTen(22) -> 1e22 exactly,
// PowerOfTen(400) -> +infinity.
double PowerOfTen(std::uint32_t k);

}  // namespace textio
