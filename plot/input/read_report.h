// What a run read of its file, told in every output: which reader, the
// columns taken as H and Q (number and name), the rows read and left out,
// the texts' encoding, and the dates when the table has a date column.
//   read       table, fields separated by semicolons, texts in Windows-1250
//   H column   2 "Stan wody [m]" (number)
//   rows       28 read, 1 left out (line 5)
//   dates      1986-11-21 to 2024-05-02 (column 1 "Data")
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/base/text_encoding.h"
#include "plot/input/observation_file.h"
#include "plot/input/table_file.h"

namespace plot {

struct ReadReport {
  bool table = false;
  char delimiter = ',';
  Encoding encoding = Encoding::kUtf8;
  std::vector<TableColumn> columns;  // a table's, header or not
  std::size_t h_column = 0;          // 0-based
  std::size_t q_column = 1;
  std::optional<std::size_t> u_column;  // each gauging's uncertainty of Q
  std::size_t rows_read = 0;
  std::vector<int> lines_left_out;
  std::optional<std::size_t> date_column;
  std::optional<std::int64_t> first_date;  // the earliest and latest, minutes (plot/input/table_dates.h)
  std::optional<std::int64_t> last_date;
  std::size_t undated = 0;  // gaugings whose date field is not a date
  std::string dates_note;   // why a date column was not read
  // Gaugings left out of the fit (plot/input/left_out.h): the on/off
  // column, those it left out, and those --exclude named.
  std::optional<std::size_t> flag_column;
  std::size_t flagged_off = 0;
  std::size_t excluded = 0;
  // --period: the days typed (empty: open), the gaugings it left out, the
  // undated among them, and the first and last date of those it kept.
  bool period = false;
  std::string period_from;
  std::string period_to;
  std::size_t outside_period = 0;
  std::size_t period_undated = 0;
  std::optional<std::int64_t> period_first;
  std::optional<std::int64_t> period_last;
  // --periods: this period's number (from 1) of how many, and with auto
  // how strongly the data ask for the shift at its start (BIC without it
  // less BIC with it) and, in the first, each count's BIC.
  std::size_t period_number = 0;
  std::size_t period_count = 0;
  std::optional<double> period_support;
  std::vector<double> period_bic;
  double period_margin = 0.0;
  std::size_t period_minimum = 0;
};

// "semicolon", "comma", "tab".
const char* DelimiterName(char delimiter);

// `column` as the outputs name it: "2 \"Stan wody [m]\"", or "2" without a
// header row.
std::string ColumnText(const ReadReport& read, std::size_t column);

struct ReadLine {
  std::string label;  // "read", "H column", "Q column", "U column", "other columns", "on/off column", "rows", "dates"
  std::string text;
};

// The lines of the text summary and the page, in this order; "U column",
// "other columns", "on/off column" and "dates" only when there are any.
// Cannot fail.
//   on/off column   4 "use" (text), 2 gaugings left out
std::vector<ReadLine> ReadLines(const ReadReport& read);

// Whether the gaugings of `read` had an on/off column or --exclude: the
// outputs then count those left out.
bool HasLeftOut(const ReadReport& read);

// The gaugings left out of the fit, for the count of gaugings; empty when
// none were. "3 left out by --exclude, 1 by column 4 \"use\""
std::string LeftOutText(const ReadReport& read);

// The first and last date as ISO 8601 texts, empty when there is none.
std::string FirstDateText(const ReadReport& read);
std::string LastDateText(const ReadReport& read);

// The first and last date of the gaugings a run fitted: those --period
// kept, else the file's.
std::string FittedFirstDateText(const ReadReport& read);
std::string FittedLastDateText(const ReadReport& read);

}  // namespace plot
