#include "textio/digits.h"

#include <bit>
#include <cstdint>

#include "textio/binary64.h"
#include "textio/power_of_ten.h"

namespace textio {

namespace {

// Digits taken exactly from the scaled value; the remaining ones are zeros.
constexpr int kExactDigits = 17;
static_assert(sizeof(DecimalDigits::digits) == 20 && kExactDigits <= 20);

// The scaled value as a fixed-point number with this many fraction bits: a
// 53-bit significand of a value in [2^-8, 16) fits in 64 bits without losing
// a bit, and a fraction below 2^60 times ten still fits, so every digit comes
// out exactly with plain 64-bit integers.
constexpr int kFixedFractionBits = 60;
constexpr std::uint64_t kFixedFractionMask = (std::uint64_t{1} << kFixedFractionBits) - 1;

std::uint32_t UpperWord(double v) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v) >> 32); }

// The first kExactDigits decimal digits of the exact value of s, a normal
// positive value below 10 (an integer digit, then the digits of its fraction).
void ExactDigits(double s, char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
  const int exponent = static_cast<int>((bits >> 52) & kExponentAllOnes) - kExponentBias;
  const std::uint64_t significand = (bits & kFractionMask) | (kFractionMask + 1);
  // s = significand * 2^(exponent - 52); in fixed point that is a left shift
  // by exponent + 8, which lies between 7 and 11 for the values that get here.
  const int shift = exponent + (kFixedFractionBits - 52);
  std::uint64_t fixed = shift >= 0 ? significand << shift : significand >> -shift;

  out[0] = static_cast<char>('0' + (fixed >> kFixedFractionBits));
  std::uint64_t fraction = fixed & kFixedFractionMask;
  for (int i = 1; i < kExactDigits; ++i) {
    fraction *= 10;
    out[i] = static_cast<char>('0' + (fraction >> kFixedFractionBits));
    fraction &= kFixedFractionMask;
  }
}

}  // namespace

DecimalDigits GenerateDigits(double v, int count, DigitForm form) {
  DecimalDigits result;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & kExponentAllOnes);

  if (biased == kExponentAllOnes) {
    result.kind = (bits & kFractionMask) == 0 ? DecimalDigits::Kind::kInfinity : DecimalDigits::Kind::kNaN;
    return result;
  }
  for (char& digit : result.digits) digit = '0';
  if (biased == 0) return result;  // zero and subnormals: shown as zero

  // 19728 / 2^16 lies just below log10(2), so b never overshoots for large
  // values; for tiny ones it can, and s then ends just below 1.
  const std::int32_t b = ((biased - kExponentBias) * 19728) >> 16;
  double s = std::bit_cast<double>(bits & ~kSignBit);
  if (b > 0) {
    s = s / PowerOfTen(static_cast<std::uint32_t>(b));
  } else if (b < 0) {
    s = s * PowerOfTen(static_cast<std::uint32_t>(-b));
  }
  int exponent = b + 1;
  if (UpperWord(s) >= UpperWord(10.0)) {
    s = s / 10.0;
    exponent = b + 2;
  }
  ExactDigits(s, result.digits);

  int p = form == DigitForm::kExponent ? count + 1 : count + 1 + exponent;
  if (p <= 0) {  // fixed form: the value lies wholly below the last decimal shown
    result.exponent = exponent;
    return result;
  }
  if (p > kExactDigits) p = kExactDigits;

  // Half up on the truncated expansion: the digits after p are left as they
  // are, the field renderers never show them.
  char* digits = result.digits;
  if (digits[p - 1] >= '5') {
    digits[p - 1] = '0';
    int i = p - 2;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  if (p == kExactDigits) digits[kExactDigits - 1] = '0';

  result.exponent = exponent;
  return result;
}

}  // namespace textio
