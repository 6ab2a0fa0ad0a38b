#include "textio/plain_decimal.h"

#include <cstddef>
#include <cstdint>

#include "textio/power_of_ten.h"

namespace textio {

namespace {

constexpr std::size_t kMostDigits = 19;  // 10^19 - 1 < 2^64

// 0 to 9 for a digit, more for every other byte (the subtraction wraps).
// Past 19 digits the mantissa wraps; such texts do not fit and their
// mantissa is never used.
unsigned DigitValue(const char* c) { return static_cast<unsigned>(static_cast<unsigned char>(*c)) - unsigned{'0'}; }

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
  for (; p != end && DigitValue(p) < 10; ++p) m = m * 10 + DigitValue(p);
  std::size_t digits = static_cast<std::size_t>(p - first_digit);
  unsigned scale = 0;
  if (p != end && *p == '.') {
    ++p;
    const char* point = p;
    for (; p != end && DigitValue(p) < 10; ++p) m = m * 10 + DigitValue(p);
    digits += static_cast<std::size_t>(p - point);
    scale = static_cast<unsigned>(p - point);
    // Zeros that end the fraction take no part: the mantissa and the scale
    // stop at its last non-zero digit. They are rare in data, so they are
    // divided out afterwards rather than watched for at every digit.
    for (const char* last = p - 1; scale != 0 && *last == '0'; --last, --scale) m /= 10;
  }
  decimal->mantissa = m;
  decimal->scale = scale;
  *fits = digits <= kMostDigits && m < kExactLimit;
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
