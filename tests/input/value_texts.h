// Random value texts for the checks of the quick conversion: mostly shaped
// like data values, with zeros drawn often (leading, inner and trailing
// zeros are where the mantissa rules differ from a plain reading), and some
// shaped like nothing in particular. Every character is one a real value
// may hold, so every text converts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "random_inputs.h"

namespace test_support {

inline std::string RandomValueText(RandomBits& random) {
  std::string text;
  if (random.Below(8) == 0) {
    const std::string_view any = "0123456789000.+-eEdDqQ";
    for (std::uint64_t n = random.Below(24); n > 0; --n) text += any[random.Below(any.size())];
    return text;
  }
  const std::uint64_t sign = random.Below(4);
  if (sign == 1) text += '-';
  if (sign == 2) text += '+';
  auto digit = [&] { return random.Below(3) == 0 ? '0' : static_cast<char>('0' + random.Below(10)); };
  for (std::uint64_t n = random.Below(12); n > 0; --n) text += digit();
  if (random.Below(5) != 0) {
    text += '.';
    for (std::uint64_t n = random.Below(14); n > 0; --n) text += digit();
  }
  return text;
}

}  // namespace test_support
