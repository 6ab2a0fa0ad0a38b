// Byte-for-byte comparison with a readable account of the difference.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace e2e {

// `bytes` as the data lines of a case file, one per line of the text (a
// line ends after each LF), with blanks shown as a middle dot:
// ShowBytes(" a\tb\r\n\x01") -> "    |·a\\tb\\r\\n|\n    |\\x01|\n" (the indent is 4).
// An empty text shows as "    (nothing)\n".
std::string ShowBytes(std::string_view bytes);

// Compares `actual` with `expected`. When they differ, writes to `report`
// which `what` differs, the first differing offset with its line and column
// (counted from 1), and both sides as ShowBytes shows them, and returns
// false; returns true, writing nothing, when they are equal.
bool SameBytes(std::string_view what, std::string_view expected, std::string_view actual, std::ostream& report);

}  // namespace e2e
