#include "textio/power_of_ten.h"

namespace textio {

double PowerOfTen(std::uint32_t k) {
  double result = 1.0;
  double base = 10.0;
  while (k != 0) {
    if ((k & 1u) != 0) result = result * base;
    k >>= 1;
    if (k != 0) base = base * base;
  }
  return result;
}

}  // namespace textio
