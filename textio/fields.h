// The text of one output field: aw, iw, fw.d and gw.d.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textio {

// aw: right-aligned in w columns, or the first w characters.
//   FormatText("x", 3) -> "  x";  FormatText("a0= ", 3) -> "a0="
std::string FormatText(std::string_view text, int width);

// iw: right-aligned decimal, w asterisks when it does not fit.
//   FormatInteger(-7, 10) -> "        -7"
std::string FormatInteger(std::int32_t value, int width);

// fw.d: fixed form with d decimals; w asterisks when it does not fit.
//   FormatFixed(0.5, 25, 10) -> "             0.5000000000"
//   FormatFixed(-0.0004, 15, 3) -> "          0.000"
std::string FormatFixed(double value, int width, int decimals);

// gw.d: d significant digits in fixed form plus 4 blanks for values that
// round to between 0.1 and 10^d, exponent form otherwise.
//   FormatGeneral(1.0, 12, 4)   -> "   1.000    "
//   FormatGeneral(0.05, 12, 4)  -> "  0.5000E-01"
//   FormatGeneral(1e150, 12, 4) -> "  0.1000+151"
std::string FormatGeneral(double value, int width, int decimals);

}  // namespace textio
