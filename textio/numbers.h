// Conversion of free-form value texts to integers and reals.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// An optional sign, then decimal digits only (possibly none), taken modulo
// 2^32. Returns false, *value untouched, for any other character.
//   "-2" -> -2;  "+" -> 0;  "4294967297" -> 1;  "1.0" -> false
bool TextToInteger(std::string_view text, std::int32_t* value);

// [sign] [digits] [. [digits]] [E|D|Q [sign] digits], the letter optional
// before a signed exponent; I or N after the sign: infinity or NaN. The
// mantissa is gathered in 64 bits, truncated to 53 and scaled by square and
// multiply, so results can differ from the correctly rounded value far from
// ordinary data. Returns false, *value untouched, when a character is neither
// a digit nor one of . + - E e D d Q q.
//   "1.5-3" -> 0.0015;  "9007199254740995" -> 9007199254740994;
//   "1e33" -> 0x46C8A6E32246C99D;  "-nan" -> 0xFFFF0000FFFFFFFF;  "1.5x" -> false
//
// Plain decimals take a quick way (textio/plain_decimal.h) to the same bits.
bool TextToReal(std::string_view text, double* value);

// TextToReal without the quick way: every text through the conversion as the
// rules give it. The by-rules side that the quick way is checked against.
bool TextToRealByRules(std::string_view text, double* value);

}  // namespace textio
