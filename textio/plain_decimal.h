// The quick conversion of the values that observation files are made of:
// [sign] digits [. digits], nothing else, few enough digits that the
// mantissa holds them all.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// Every mantissa below it is a double exactly: 2^53.
inline constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

// A plain decimal as gathered: the digits up to the last non-zero one of the
// fraction as an integer, and how many of them follow the point.
struct PlainDecimal {
  std::uint64_t mantissa = 0;
  unsigned scale = 0;
  bool negative = false;
};

// Gathers [sign] digits [. digits] from the start of [from, end) and returns
// where it stopped: at `end` or at the first byte that cannot continue the
// form. *fits tells whether the gathered text converts quickly: at most 19
// digits, and a mantissa below 2^53 once the zeros ending the fraction are
// dropped. Reads nothing at or past `end`. Cannot fail.
//   "12.50 3" -> stops at the blank, mantissa 125, scale 1, fits
//   "1e3"     -> stops at the e, mantissa 1
const char* GatherPlainDecimal(const char* from, const char* end, PlainDecimal* decimal, bool* fits);

// The value of a gathered decimal that fits, with the bits that
// TextToRealByRules gives the same text: the mantissa is exact, and so is
// its one division by a power of ten of at most 19 (the powers up to 10^22
// are exact), rounded once. Cannot fail.
double PlainDecimalValue(const PlainDecimal& decimal);

// Converts `text` when it is a plain decimal, as a whole, that fits; returns
// false, *value untouched, for every other text, which TextToRealByRules
// must then take.
//   "123.456" -> 123456 / 10^3;  "-0.050" -> -(5 / 10^2);  "." -> 0.0
//   "1e3" -> false;  "12345678901234567890" -> false
bool PlainDecimalToReal(std::string_view text, double* value);

}  // namespace textio
