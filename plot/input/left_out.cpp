/*
 * Decides which gaugings a fit leaves out and splits the station accordingly. ParseLineList turns
 * typed line numbers into ranges, while FlagColumnOf and ReadFlags find a table's on/off column
 * and read one mark per gauging. LeaveOut joins the ranges with the station's flag and period
 * marks, then moves the marked gaugings aside in their file order. Throughout, index i means the
 * same gauging in values, lines, dates and marks, so the marks must be set before LeaveOut and no
 * longer fit the gaugings after it.
 */
#include "plot/input/left_out.h"

#include <algorithm>
#include <string>

#include "plot/base/ascii_text.h"
#include "plot/base/output_text.h"
#include "plot/input/column_names.h"
#include "plot/input/station_file.h"
#include "plot/input/table_records.h"

namespace plot {

namespace {

// The names of a flag column as NameKey gives them, and the values, few on
// purpose: a word that only might mean "left out" is better warned of than
// guessed.
constexpr std::string_view kFlagNames[] = {
    "use", "used", "include", "included", "in fit", "flag",       // English
    "aktywny", "uwzgledniony", "uzyty",                           // Polish
    "anvands", "anvand",                                          // Swedish
    "kaytossa",                                                   // Finnish
    "verwendet",                                                  // German
    "utilise",                                                    // French
};
// The empty text counts as on, so a blank field keeps its gauging. Words stand in small letters
// because FlagValue lowers the field before comparing.
constexpr std::string_view kOn[] = {"", "1", "yes", "y", "true", "tak", "ja"};
constexpr std::string_view kOff[] = {"0", "no", "n", "false", "nie", "nej", "nein"};

// A line number as typed: digits only, from 1, no more than a line can be.
std::optional<int> LineNumber(std::string_view text) {
  // Nine digits reach 999999999, which fits a 32-bit int, so std::stoi cannot throw; a sign or a
  // blank fails the digit test.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int line = std::stoi(std::string(text));
  if (line < 1) return std::nullopt;
  return line;
}

// The first line of `range` that holds no gauging of `lines` (ascending),
// none when every line does. Lines are distinct, so a range of n lines
// holds a gauging on each when n gaugings start within it.
std::optional<int> LineWithoutGauging(const LineRange& range, const std::vector<int>& lines) {
  const auto from = std::lower_bound(lines.begin(), lines.end(), range.first);
  const auto to = std::upper_bound(from, lines.end(), range.last);
  if (to - from == static_cast<std::ptrdiff_t>(range.last) - range.first + 1) return std::nullopt;
  int expected = range.first;
  for (auto at = from; at != to && *at == expected; ++at) ++expected;
  return expected;
}

}  // namespace

Expected<std::vector<LineRange>> ParseLineList(std::string_view text) {
  const std::string usage = "--exclude needs line numbers from 1 and ranges a-b, separated by commas (12,40-45), not ";
  std::vector<LineRange> ranges;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = LineNumber(item.substr(0, dash));
    const std::optional<int> last = dash == std::string_view::npos ? first : LineNumber(item.substr(dash + 1));
    // An empty item would show nothing in the message, so the whole text is quoted instead.
    // "1-2-3" fails here as well, because what follows its first dash is not all digits.
    if (!first || !last) return Failure{0, usage + Quoted(item.empty() ? text : item)};
    if (*first > *last) return Failure{0, "--exclude needs a range a-b with a not above b, not " + Quoted(item)};
    ranges.push_back({*first, *last});
    if (comma == text.size()) break;
    at = comma + 1;
  }
  return ranges;
}

bool IsFlagName(std::string_view name) {
  const std::string key = NameKey(name);
  return std::find(std::begin(kFlagNames), std::end(kFlagNames), key) != std::end(kFlagNames);
}

std::optional<bool> FlagValue(std::string_view text) {
  std::string value(TrimmedBlanks(text));
  for (char& c : value) c = AsciiLower(c);
  // The result tells whether the gauging is left out, so an "on" word gives false.
  if (std::find(std::begin(kOn), std::end(kOn), value) != std::end(kOn)) return false;
  if (std::find(std::begin(kOff), std::end(kOff), value) != std::end(kOff)) return true;
  return std::nullopt;
}

std::optional<std::size_t> FlagColumnOf(const ReadReport& read) {
  for (std::size_t i = 0; i < read.columns.size(); ++i) {
    if (i == read.h_column || i == read.q_column || read.date_column == i) continue;
    if (IsFlagName(read.columns[i].name)) return i;
  }
  return std::nullopt;
}

std::vector<char> ReadFlags(std::string_view bytes, char delimiter, std::size_t column, const std::vector<int>& lines,
                            std::vector<ReadWarning>& warnings) {
  std::vector<char> off(lines.size(), 0);
  table_detail::Records records(WithoutBom(bytes), delimiter);
  std::size_t next = 0;
  // Records and `lines` are walked together, both ascending: a record that starts on no gauging's
  // line, such as the header, is passed over. `lines` must come from these same bytes, since a
  // line that starts no record would hold up the walk and leave the later gaugings marked as used.
  while (next < lines.size() && records.Next()) {
    if (records.line() != lines[next]) continue;
    const std::string_view field =
        column < records.count() ? table_detail::Trimmed(records.field(column), delimiter) : std::string_view();
    const std::optional<bool> left_out = FlagValue(field);
    if (left_out) {
      off[next] = *left_out;
    } else {
      warnings.push_back({lines[next], Quoted(std::string(field).substr(0, 40)) +
                                           " in the on/off column is none of 1/0, yes/no, y/n, true/false, "
                                           "tak/nie, ja/nej/nein: the gauging is used"});
    }
    ++next;
  }
  return off;
}

Expected<void> LeaveOut(Station& station, const std::vector<LineRange>& exclude) {
  Gaugings& g = station.gaugings;
  const std::size_t n = g.h.size();
  const auto none = [](const std::vector<char>& marks) { return std::find(marks.begin(), marks.end(), 1) == marks.end(); };
  if (exclude.empty() && none(station.flagged_off) && none(station.outside_period)) {
    return {};
  }
  // Without a stored list, each gauging's line follows from its position.
  std::vector<int> lines = station.lines;
  if (lines.empty()) {
    for (std::size_t i = 0; i < n; ++i) lines.push_back(GaugingLine(station, i));
  }
  std::vector<char> off(n, 0);
  for (const LineRange& range : exclude) {
    if (const std::optional<int> line = LineWithoutGauging(range, lines)) {
      const bool past = n == 0 || *line > lines.back();
      return Failure{*line, "--exclude names line " + std::to_string(*line) +
                                (past ? ", past the last gauging (line " + std::to_string(n ? lines.back() : 0) + ")"
                                      : ", which holds no gauging (a header, a blank line or a row left out)")};
    }
    const auto from = std::lower_bound(lines.begin(), lines.end(), range.first);
    for (auto at = from; at != lines.end() && *at <= range.last; ++at) off[static_cast<std::size_t>(at - lines.begin())] = 1;
  }
  ReadReport& read = station.read;
  // Each gauging is counted once, under the first reason that holds: excluded line, then flag,
  // then period. A flagged gauging on an excluded line thus adds nothing to `flagged_off`, and the
  // three counts sum to the number left out.
  read.excluded = static_cast<std::size_t>(std::count(off.begin(), off.end(), 1));
  for (std::size_t i = 0; i < station.flagged_off.size() && i < n; ++i) {
    if (station.flagged_off[i] && !off[i]) {
      off[i] = 1;
      ++read.flagged_off;
    }
  }
  for (std::size_t i = 0; i < station.outside_period.size() && i < n; ++i) {
    if (station.outside_period[i] && !off[i]) {
      off[i] = 1;
      ++read.outside_period;
      if (station.dates[i] == kNoDate) ++read.period_undated;
    }
  }
  // Comes after the counting because the message is built from those counts.
  if (std::find(off.begin(), off.end(), 0) == off.end()) {
    return Failure{0, "every gauging is left out of the fit: " + LeftOutText(read)};
  }
  Gaugings kept;
  kept.title = g.title;
  kept.h_unit = g.h_unit;
  kept.q_unit = g.q_unit;
  std::vector<int> kept_lines;
  std::vector<std::int64_t> kept_dates;
  for (std::size_t i = 0; i < n; ++i) {
    Gaugings& to = off[i] ? station.left_out : kept;
    to.h.push_back(g.h[i]);
    to.q.push_back(g.q[i]);
    if (i < g.u.size()) to.u.push_back(g.u[i]);
    (off[i] ? station.left_out_lines : kept_lines).push_back(lines[i]);
    if (i < station.dates.size()) (off[i] ? station.left_out_dates : kept_dates).push_back(station.dates[i]);
    // These become the first and last dates among the gaugings kept, which can span less than the
    // period asked for.
    if (!off[i] && read.period && station.dates[i] != kNoDate) {
      if (!read.period_first || station.dates[i] < *read.period_first) read.period_first = station.dates[i];
      if (!read.period_last || station.dates[i] > *read.period_last) read.period_last = station.dates[i];
    }
  }
  station.left_out.title = g.title;
  station.left_out.h_unit = g.h_unit;
  station.left_out.q_unit = g.q_unit;
  g = std::move(kept);
  // Stored even when the list was empty before: with gaugings taken out, a position no longer
  // gives the line in the file.
  station.lines = std::move(kept_lines);
  if (!station.dates.empty()) station.dates = std::move(kept_dates);
  return {};
}

}  // namespace plot
