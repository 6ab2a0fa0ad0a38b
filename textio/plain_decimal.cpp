#include "textio/plain_decimal.h"

#include <cstdint>

#include "textio/power_of_ten.h"

namespace textio {

namespace {

constexpr unsigned kMostDigits = 19;  // 10^19 - 1 < 2^64
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

}  // namespace

bool PlainDecimalToReal(std::string_view text, double* value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t m = 0;
  unsigned digits = 0;
  for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits) {
    m = m * 10 + static_cast<unsigned>(*p - '0');
  }
  // Zeros that end the fraction take no part: the mantissa and the scale
  // stop at its last non-zero digit.
  std::uint64_t kept = m;
  unsigned scale = 0;
  if (p != end && *p == '.') {
    ++p;
    unsigned fraction = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits) {
      const unsigned digit = static_cast<unsigned>(*p - '0');
      m = m * 10 + digit;
      ++fraction;
      if (digit != 0) {
        kept = m;
        scale = fraction;
      }
    }
  }
  if (p != end || digits > kMostDigits || kept >= kExactLimit) return false;
  double result = static_cast<double>(kept);
  if (scale != 0) result = result / PowerOfTen(scale);
  *value = negative ? -result : result;
  return true;
}

}  // namespace textio
