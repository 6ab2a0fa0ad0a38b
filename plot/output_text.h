// Texts shared by the summary formats and the SVG: numbers, and strings made
// safe for JSON, CSV and XML.
#pragma once

#include <string>
#include <string_view>

namespace plot {

// The shortest text that reads back as the same double; NaN, Inf, -Inf for
// the special values.  0.1 -> "0.1";  1e21 -> "1e+21";  -0.0 -> "-0"
std::string ShortestText(double value);

// `value` rounded to `significant` digits, for the eye, with a true minus
// sign (U+2212) for negatives.  12.3456, 4 -> "12.35";  -0.5, 3 -> "−0.5"
std::string RoundedText(double value, int significant);

// Fixed with `decimals` decimals, never "-0".  0.25, 1 -> "0.2"; -0.001, 2 -> "0.00"
std::string FixedText(double value, int decimals);

// Bytes that are not UTF-8 (an observation file may be in an 8-bit code
// page) taken as Latin-1 characters, so that the result is valid UTF-8.
//   "a\xB3" -> "a\xC2\xB3";  "\xC5\x82" (already UTF-8) -> unchanged
std::string AsUtf8(std::string_view bytes);

// A JSON string literal, quotes included.  a"b -> "a\"b"
std::string JsonString(std::string_view text);

// A CSV field: quoted, with doubled quotes, when it holds a comma, a quote
// or a line end.  a,b -> "a,b"
std::string CsvField(std::string_view text);

// Character data for XML: & < > " escaped, control characters that XML
// cannot hold dropped.  a<b -> a&lt;b
std::string XmlText(std::string_view text);

}  // namespace plot
