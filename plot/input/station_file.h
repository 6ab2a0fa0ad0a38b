// The file of one station, read whichever way it is written: an observation
// file as the dialogue reads it, or a table as spreadsheets export it (with
// --csv, or when its content shows it). Either way the texts come out in
// UTF-8 without a byte order mark, and what the reader noticed without
// failing comes back as warnings with their lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"
#include "plot/base/text_encoding.h"
#include "plot/input/observation_file.h"
#include "plot/input/read_report.h"
#include "plot/input/read_warning.h"
#include "plot/input/table_file.h"

namespace plot {

struct StationSettings {
  bool table = false;            // --csv: a table even when it does not look like one
  TableSettings table_settings;  // --columns and --encoding
  unsigned threads = 1;          // --threads: for an observation file on disk
};

struct Station {
  Gaugings gaugings;
  // The line of each gauging of a table; empty for an observation file,
  // whose lines follow from the count (GaugingLine): at 10^7 gaugings a list
  // would cost 40 MB, a quarter of what the dialogue needs for the file.
  std::vector<int> lines;
  std::vector<ReadWarning> warnings;  // in line order
  bool table = false;
  ReadReport read;
  std::vector<std::int64_t> dates;  // a table's, one a gauging (kNoDate: none); empty without a date column
  // The on/off column's verdict, one a gauging (1: left out); empty without
  // one. LeaveOut (plot/input/left_out.h) takes those gaugings out.
  std::vector<char> flagged_off;
  // --period's verdict, one a gauging (1: dated outside or undated); empty
  // without --period. LeaveOut takes those gaugings out too.
  std::vector<char> outside_period;
  Gaugings left_out;                // what LeaveOut took out of `gaugings`, drawn hollow
  std::vector<int> left_out_lines;  // their lines
  std::vector<std::int64_t> left_out_dates;  // their dates, when `dates` has them
};

// The line of the file that gauging `i` of `station` came from (of those
// LeaveOut kept, when it left any out).
//   observation file, i = 0 -> 7; table "W,Q\n0.65,4.46\n", i = 0 -> 2
int GaugingLine(const Station& station, std::size_t i);

// Parses the bytes of one file, a UTF-16 file (one with its byte order mark)
// as the same text in UTF-8. A file is a table when --csv says so, when
// LooksLikeTable finds one, or when none of its lines 7 on that are looked
// at starts with two plain numbers as an observation file's gaugings do
// (a date, a running text, fields cut at semicolons); an observation file
// with such a line among others gets a warning that names it. A table's
// on/off column is read into `station.flagged_off` (plot/input/left_out.h). Fails as the
// reader of its kind does (ParseObservations, ParseTable); warnings found
// before a failure stay in `station.warnings`.
//   header of 6 lines, "0.65 4.46\n"     -> observation file, line 7
//   "W,Q\n0.65,4.46\n"                   -> table, line 2
//   "\xEF\xBB\xBFStacja Bia\xB3" "a\n..." -> title "Stacja Biała"
Expected<void> ParseStation(std::string_view bytes, const StationSettings& settings, Station& station);

// Reads the file `path` without changing it, then parses it. An open or
// read that fails gives a failure with line 0 and the system's reason.
Expected<void> LoadStation(const std::string& path, const StationSettings& settings, Station& station);

}  // namespace plot
