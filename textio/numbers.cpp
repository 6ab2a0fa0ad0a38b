#include "textio/numbers.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "textio/plain_decimal.h"
#include "textio/power_of_ten.h"

namespace textio {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsSign(char c) { return c == '+' || c == '-'; }

constexpr bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

constexpr bool IsRealCharacter(char c) { return IsDigit(c) || c == '.' || IsSign(c) || IsExponentLetter(c); }

constexpr std::uint64_t kMantissaLimit = std::numeric_limits<std::uint64_t>::max();

// The mantissa takes digits while M * 10 + digit still fits in 64 bits; from
// the first digit that does not fit, it takes none.
struct Mantissa {
  std::uint64_t value = 0;
  bool full = false;

  bool Take(unsigned digit) {
    if (full || value > (kMantissaLimit - digit) / 10) {
      full = true;
      return false;
    }
    value = value * 10 + digit;
    return true;
  }
};

// The bits below the 53 most significant are dropped, not rounded, so that
// the conversion to binary64 is exact.
double TruncateToDouble(std::uint64_t m) {
  const int length = std::bit_width(m);
  if (length > 53) m &= ~((std::uint64_t{1} << (length - 53)) - 1);
  return static_cast<double>(m);
}

}  // namespace

bool TextToInteger(std::string_view text, std::int32_t* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && IsSign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned arithmetic gives the wrap-around modulo 2^32 without overflow.
  std::uint32_t v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) v = 0u - v;
  *value = static_cast<std::int32_t>(v);
  return true;
}

bool TextToRealByRules(std::string_view text, double* value) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && IsSign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < n && (text[i] == 'I' || text[i] == 'i')) {
    const double infinity = std::numeric_limits<double>::infinity();
    *value = negative ? -infinity : infinity;
    return true;
  }
  if (i < n && (text[i] == 'N' || text[i] == 'n')) {
    *value = std::bit_cast<double>(negative ? std::uint64_t{0xFFFF0000FFFFFFFF} : std::uint64_t{0x7FFF0000FFFFFFFF});
    return true;
  }
  for (char c : text) {
    if (!IsRealCharacter(c)) return false;
  }

  // The scale and the exponent wrap like the 32-bit integers they are, in
  // unsigned arithmetic so that no overflow is undefined.
  Mantissa mantissa;
  std::uint32_t scale = 0;
  for (; i < n && IsDigit(text[i]); ++i) {
    if (!mantissa.Take(static_cast<unsigned>(text[i] - '0'))) scale += 1;
  }
  if (i < n && text[i] == '.') {
    ++i;
    // Zeros are held back so that zeros ending the fraction never fill M.
    std::size_t held_zeros = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      const unsigned digit = static_cast<unsigned>(text[i] - '0');
      if (digit == 0) {
        ++held_zeros;
        continue;
      }
      for (; held_zeros > 0 && !mantissa.full; --held_zeros) {
        if (mantissa.Take(0)) scale -= 1;
      }
      held_zeros = 0;
      if (mantissa.Take(digit)) scale -= 1;
    }
  }

  std::uint32_t exponent = 0;
  bool exponent_negative = false;
  if (i < n && (IsExponentLetter(text[i]) || IsSign(text[i]))) {
    if (IsExponentLetter(text[i])) ++i;
    if (i < n && IsSign(text[i])) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    for (; i < n && IsDigit(text[i]); ++i) {
      exponent = exponent * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (exponent_negative) exponent = 0u - exponent;
  }
  // The rest of the text, if any, is ignored.

  double result = TruncateToDouble(mantissa.value);
  std::int32_t e = static_cast<std::int32_t>(exponent + scale);
  if (e < -307) {
    // Split in two divisions, so that subnormal results do not come from
    // dividing by a power of ten that has overflowed to infinity.
    result = result / PowerOfTen(0u - static_cast<std::uint32_t>(e) - 307u);
    e = -307;
  }
  if (e > 0) {
    result = result * PowerOfTen(static_cast<std::uint32_t>(e));
  } else if (e < 0) {
    result = result / PowerOfTen(0u - static_cast<std::uint32_t>(e));
  }
  if (negative) result = -result;
  *value = result;
  return true;
}

bool TextToReal(std::string_view text, double* value) {
  return PlainDecimalToReal(text, value) || TextToRealByRules(text, value);
}

}  // namespace textio
