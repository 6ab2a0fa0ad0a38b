#include "textio/plain_decimal.h"

#include <cstddef>
#include <cstdint>

#include "textio/power_of_ten.h"

namespace textio {

namespace {

constexpr std::size_t kMostDigits = 19;  // 10^19 - 1 < 2^64
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

// Past 19 digits the mantissa wraps; such texts do not fit and their
// mantissa is never used.
unsigned DigitAt(const char* c) { return static_cast<unsigned>(static_cast<unsigned char>(*c)) - unsigned{'0'}; }

}  // namespace

const char* GatherPlainDecimal(const char* from, const char* end, PlainDecimal* decimal, bool* fits) {
  const char* p = from;
  decimal->negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    decimal->negative = *p == '-';
    ++p;
  }
  const char* first_digit = p;
  std::uint64_t m = 0;
  for (; p != end && DigitAt(p) < 10; ++p) m = m * 10 + DigitAt(p);
  std::size_t digits = static_cast<std::size_t>(p - first_digit);
  // Zeros that end the fraction take no part: the mantissa and the scale
  // stop at its last non-zero digit.
  std::uint64_t kept = m;
  unsigned scale = 0;
  if (p != end && *p == '.') {
    ++p;
    const char* point = p;
    for (; p != end && DigitAt(p) < 10; ++p) {
      const unsigned digit = DigitAt(p);
      m = m * 10 + digit;
      // Selections, not branches: zeros fall anywhere.
      kept = digit != 0 ? m : kept;
      scale = digit != 0 ? static_cast<unsigned>(p - point) + 1 : scale;
    }
    digits += static_cast<std::size_t>(p - point);
  }
  decimal->mantissa = kept;
  decimal->scale = scale;
  *fits = digits <= kMostDigits && kept < kExactLimit;
  return p;
}

double PlainDecimalValue(const PlainDecimal& decimal) {
  double result = static_cast<double>(decimal.mantissa);
  if (decimal.scale != 0) result = result / PowerOfTen(decimal.scale);
  return decimal.negative ? -result : result;
}

bool PlainDecimalToReal(std::string_view text, double* value) {
  const char* end = text.data() + text.size();
  PlainDecimal decimal;
  bool fits = false;
  if (GatherPlainDecimal(text.data(), end, &decimal, &fits) != end || !fits) return false;
  *value = PlainDecimalValue(decimal);
  return true;
}

}  // namespace textio
