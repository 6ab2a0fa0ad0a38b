// Gaugings a user leaves out of the fit while keeping them in the file: by
// line number on the command line (--exclude 12,40-45), or by an on/off
// column of a table ("use", "aktywny", "används", ... holding 1/0, yes/no,
// true/false, y/n, tak/nie, ja/nej). They are taken out of the gaugings the
// models see, so that a fit with lines left out is the fit of the file with
// those lines deleted, bit for bit, and kept aside for the picture.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"
#include "plot/input/read_report.h"
#include "plot/input/read_warning.h"

namespace plot {

struct Station;

// Lines first to last of a FILE, both counted.
struct LineRange {
  int first = 0;
  int last = 0;
};

// --exclude's value: line numbers from 1 and ranges a-b (a not above b),
// separated by commas, in any order, overlaps allowed. Fails with the
// reason, naming the item, for anything else.
//   "12,40-45" -> {12,12}, {40,45};  "12,,13", "5-3", "0", "x", "" -> fail
Expected<std::vector<LineRange>> ParseLineList(std::string_view text);

// Whether a table's header name means an on/off flag of each gauging
// (compared as NameKey compares names).
//   "Use" -> true;  "Uwzględniony" -> true;  "användning" -> false
bool IsFlagName(std::string_view name);

// A flag's value: on (the gauging is used), off (left out) or neither.
// Blanks around it and the case do not count; an empty field is on.
//   "1", "Yes", "y", "true", "tak", "ja", "" -> on;  "0", "NO", "n", "false", "nie", "nej" -> off;  "2", "?" -> none
std::optional<bool> FlagValue(std::string_view text);

// The flag column of a table read as `read` tells (the first whose header
// name IsFlagName, other than H, Q and the date), none without.
std::optional<std::size_t> FlagColumnOf(const ReadReport& read);

// Each gauging's flag (true: left out) read from the table's `bytes` at
// column `column`, `lines` being the line each gauging starts on; a value
// that is neither on nor off keeps its gauging and is named in `warnings`.
std::vector<char> ReadFlags(std::string_view bytes, char delimiter, std::size_t column, const std::vector<int>& lines,
                            std::vector<ReadWarning>& warnings);

// Moves the gaugings `off` marks (one entry a gauging, true: left out) and
// those on the lines of `exclude` out of `station.gaugings` into
// `station.left_out`, their lines into `station.left_out_lines`, and counts
// them in `station.read`. Fails, naming the line, when a line of `exclude`
// holds no gauging (a header, a title, a blank line, a row the reader left
// out, a line past the last gauging), and when every gauging would be left
// out. Leaves `station` as it is when nothing is left out.
Expected<void> LeaveOut(Station& station, const std::vector<LineRange>& exclude);

}  // namespace plot
