// The number texts accepted where a person typed or exported a single
// value (a command line, a field of a table), converted with the dialogue's
// own reader so that the same text gives the same bits everywhere.
#pragma once

#include <string_view>

namespace plot {

// [sign] digits [. digits] or [sign] . digits, then an optional exponent
// [E|D|Q] [sign] digits (the letter optional before a sign, as the
// dialogue's reader has it). That reader takes more (it reads "1.2.3" as
// 1.2); in a single value such a text is a mistake.
//   "0.5", "-.5", "1.", "1e3", "1.5D-3", "1.5-3" -> true
//   "+", ".", "1.2.3", "1e", "0,5", " 1"         -> false
bool IsPlainNumber(std::string_view text);

// IsPlainNumber, then the dialogue's conversion. False, *value untouched,
// when the text is not a plain number; infinities from large exponents pass
// (the caller says whether it takes them).
//   "0.65" -> 0x3FE4CCCCCCCCCCCD;  "1e999" -> inf;  "0,65" -> false
bool PlainNumberValue(std::string_view text, double* value);

}  // namespace plot
