// The quick conversion of the values that observation files are made of:
// [sign] digits [. digits], nothing else, few enough digits that the
// mantissa holds them all.
#pragma once

#include <string_view>

namespace textio {

// Converts `text` when it is an optional sign, decimal digits, optionally a
// point and more digits, with at most 19 digits in all and a value below
// 2^53 once the zeros ending the fraction are dropped. The result has the
// bits that TextToReal's general conversion gives: the mantissa is exact and
// so is its one division by a power of ten of at most 19 (the powers up to
// 10^22 are exact). Returns false, *value untouched, for every other text,
// which the general conversion must then take.
//   "123.456" -> 123456 / 10^3;  "-0.050" -> -(5 / 10^2);  "." -> 0.0
//   "1e3" -> false;  "12345678901234567890" -> false
bool PlainDecimalToReal(std::string_view text, double* value);

}  // namespace textio
