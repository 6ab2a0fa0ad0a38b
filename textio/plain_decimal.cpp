#include "textio/plain_decimal.h"

#include <cstddef>
#include <cstdint>

#include "textio/power_of_ten.h"

namespace textio {

namespace {

constexpr unsigned kMostDigits = 19;  // 10^19 - 1 < 2^64
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

}  // namespace

bool PlainDecimalToReal(std::string_view text, double* value) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Longer texts hold too many digits whatever they are.
  if (static_cast<std::size_t>(end - p) > kMostDigits + 1) return false;
  const char* point = nullptr;
  std::uint64_t m = 0;
  for (const char* c = p; c != end; ++c) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*c)) - unsigned{'0'};
    if (digit < 10) {
      m = m * 10 + digit;
      continue;
    }
    if (*c != '.' || point != nullptr) return false;
    point = c;
  }
  const std::size_t digits = static_cast<std::size_t>(end - p) - (point != nullptr ? 1 : 0);
  if (digits > kMostDigits) return false;
  // Zeros that end the fraction take no part: the mantissa and the scale
  // stop at its last non-zero digit.
  unsigned scale = point != nullptr ? static_cast<unsigned>(end - point - 1) : 0;
  for (; scale != 0 && end[-1] == '0'; --scale, --end) m /= 10;
  if (m >= kExactLimit) return false;
  double result = static_cast<double>(m);
  if (scale != 0) result = result / PowerOfTen(scale);
  *value = negative ? -result : result;
  return true;
}

}  // namespace textio
