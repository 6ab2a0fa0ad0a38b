// What qhfit-plot takes from the six header lines that the dialogue skips:
// the title and the units of H and Q. Each scan is linear in the length of
// its lines and uses no recursion, so a line of any length costs no more
// than reading it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plot {

// The line with TABs as blanks and the blanks at both ends removed.
//   "\t Warta  " -> "Warta"
std::string TrimmedLine(std::string_view line);

// The text between the brackets of the first "H [unit]" in the lines, in
// order: `quantity` not preceded by a letter, digit or underscore, then any
// white space, then brackets around at least one character. Empty if none.
//   'Q', {"H [cm]  Q [l/s]"} -> "l/s";  'H', {"WH [m]"} -> "";  'Q', {"Q[]"} -> ""
std::string UnitOf(char quantity, const std::vector<std::string>& header);

}  // namespace plot
