// Decimal digits of a binary64 value, without sign, width or padding: those
// belong to the field renderers (textio/fields.h).
#pragma once

namespace textio {

enum class DigitForm { kFixed, kExponent };

// The magnitude as 0.D1D2...D20 x 10^exponent, or a special value.
struct DecimalDigits {
  enum class Kind { kFinite, kInfinity, kNaN };
  Kind kind = Kind::kFinite;
  char digits[20] = {};  // '0'..'9'; meaningful for kFinite only
  int exponent = 0;
};

// Digits of |v|, rounded for `count` decimals after the point (kFixed) or
// `count` significant digits (kExponent, count >= 0): the first 17 digits of
// the scaled value are taken exactly, then three zeros, rounded half up at
// the rounding position (never beyond digit 17, which is then cleared, so
// at most 16 significant digits reach a field). Only the digits before the
// rounding position are meant to be shown: the ones after it are left as the
// expansion had them. Zero and subnormal values give twenty zeros and
// exponent 0. Cannot fail.
//   GenerateDigits(3.1415, 3, kFixed)    -> "31420000000000001000", exponent 1
//   GenerateDigits(0.05, 4, kExponent)   -> "50000000000000000000", exponent -1
//   GenerateDigits(999.96, 0, kFixed)    -> "10006000000000009000", exponent 4
DecimalDigits GenerateDigits(double v, int count, DigitForm form);

}  // namespace textio
