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

// ShortestText and FixedText appended to `out`: the digits are made on the
// stack, so that a table of a million rows allocates nothing per number.
void AppendShortestText(std::string& out, double value);
void AppendFixedText(std::string& out, double value, int decimals);

// Text for people and for CSV: bytes that are not UTF-8 (an observation
// file may be in an 8-bit code page) taken as Latin-1 characters, so that the
// result is valid UTF-8, and control characters (C0 but TAB, DEL, and the C1
// ones U+0080 to U+009F) shown as \xHH of their code, so that no byte of a
// file can move a cursor or end a line.
//   "a\xB3" -> "a\xC2\xB3";  "\xC5\x82" (already UTF-8) -> unchanged
//   "T\x1B[2J" -> "T\\x1b[2J";  "a\0b" -> "a\\x00b";  "\xC2\x9B" and "\x9B" -> "\\x9b"
std::string AsUtf8(std::string_view bytes);

// `text` between double quotes, as messages name what they quote.  a -> "a"
std::string Quoted(std::string_view text);

// A JSON string literal, quotes included, C0 and C1 control characters as
// \u00HH.
//   a"b -> "a\"b"
std::string JsonString(std::string_view text);

// A CSV text field, in AsUtf8's text: quoted, with doubled quotes, when it
// holds a comma or a quote; one that a spreadsheet would run as a formula
// (starting with = + - @, a tab or CR) quoted with an apostrophe in front.
//   a,b -> "a,b";  =1+2 -> "'=1+2"
std::string CsvField(std::string_view text);

// Character data for XML in AsUtf8's text: & < > " escaped, and the
// non-characters U+FFFE and U+FFFF, which XML 1.0 does not allow, replaced by
// U+FFFD.  a<b -> a&lt;b;  "T \xEF\xBF\xBE" -> "T \xEF\xBF\xBD"
std::string XmlText(std::string_view text);

}  // namespace plot
