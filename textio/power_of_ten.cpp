#include "textio/power_of_ten.h"

#include <array>

namespace textio {

namespace {

// Every exponent whose power is finite: 10^309 overflows.
constexpr std::uint32_t kTableSize = 309;

constexpr std::array<double, kTableSize> kPowersOfTen = [] {
  std::array<double, kTableSize> table{};
  for (std::uint32_t k = 0; k < kTableSize; ++k) table[k] = PowerOfTenByRules(k);
  return table;
}();

}  // namespace

double PowerOfTenQuick(std::uint32_t k) { return k < kTableSize ? kPowersOfTen[k] : PowerOfTenByRules(k); }

}  // namespace textio
