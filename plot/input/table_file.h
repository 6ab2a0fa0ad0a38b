// Gaugings in a table as spreadsheets and databases export them: one row per
// line, fields separated by commas, semicolons or tabs, quoted or not, a
// header row naming the columns, maybe a title line above it and a row of
// units below it. H and Q are read with the dialogue's own conversion, so a
// value has the bits the observation file's reader gives the same text.
//
//   Stacja Biała                 <- title (any lines before the header row)
//   data;H [cm];Q [m3/s]         <- header row: H and Q found by what the names mean
//   2024-05-02;65;"4,46"         <- a gauging: H 65, Q 4.46 (decimal comma), its date
//   2024-05-09;68;               <- skipped, named: no value for Q
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"
#include "plot/base/text_encoding.h"
#include "plot/input/observation_file.h"
#include "plot/input/read_warning.h"

namespace plot {

// One column of --columns: a 1-based field number, or 0 and a name that
// the header row holds (as FieldOfName finds it: any case and accents, with
// or without its unit, or the start of one name alone).
struct ColumnChoice {
  int number = 0;
  std::string name;
};

struct Columns {
  ColumnChoice h;
  ColumnChoice q;
  std::optional<ColumnChoice> u;  // each gauging's uncertainty of Q
};

// --columns H,Q or H,Q,U: names or numbers, in any mix. Fails with the
// reason for anything else (one item, four, an empty one, number 0, the
// same column twice).
//   "H,Q" -> names H and Q;  "2,3" -> fields 2 and 3;  "stan,3";  "1,2,4";  "1,1" -> fails
Expected<Columns> ParseColumns(std::string_view text);

struct TableSettings {
  // None: the fields whose header names mean H and Q (QuantityOfName); the
  // first two fields only in a table without a header row.
  std::optional<Columns> columns;
  Encoding encoding = Encoding::kDetect;
};

// What a column holds, told by its values in the first kSampledRows rows:
// every value empty, most of the filled ones numbers, or dates, else text.
enum class ColumnKind { kEmpty, kNumber, kDate, kText };
inline constexpr std::size_t kSampledRows = 1000;
const char* ColumnKindName(ColumnKind kind);  // "empty", "number", "date", "text"

struct TableColumn {
  std::string name;  // the header's field in UTF-8; empty without a header row
  ColumnKind kind = ColumnKind::kEmpty;
};

inline constexpr std::int64_t kNoDate = std::numeric_limits<std::int64_t>::min();

struct Table {
  Gaugings gaugings;                 // title, units and values, texts in UTF-8
  std::vector<int> lines;            // the line each gauging starts on
  std::vector<ReadWarning> skipped;  // each row left out, with its reason
  char delimiter = ',';
  Encoding encoding = Encoding::kUtf8;  // the texts', as given or chosen
  std::vector<TableColumn> columns;
  std::size_t h_column = 0;  // 0-based
  std::size_t q_column = 1;
  // Each gauging's uncertainty of Q (in gaugings.u), from a column whose
  // name means it or the third of --columns; a row without a U above 0 is
  // left out.
  std::optional<std::size_t> u_column;
  bool header = false;  // a header row named the columns
  // The first date column, and each gauging's moment (kNoDate where its
  // field is not a date); dates_note says why a date column was not read.
  std::optional<std::size_t> date_column;
  std::vector<std::int64_t> dates;
  std::string dates_note;
};

// Whether `bytes` are a table rather than an observation file: at one of the
// delimiters (tab, semicolon, comma, tried in that order) either
// - a header row names H and Q, and a row below it with a number for H or Q
//   starts on one of lines 1 to 6 (the first row may be bad), or anywhere
//   when H and Q are not its first two fields and the row has as many
//   fields (an observation file's H and Q are the first two numbers);
// - or, without such a header, a row of numbers in the H and Q fields
//   starts on one of lines 1 to 6; the line above it (if any) has as many
//   fields; and the next row, if any, has as many fields as the first and a
//   number for H or Q.
// An observation file's first gauging is on line 7, so only one whose
// header holds gaugings or names columns of other fields looks like a table.
bool LooksLikeTable(std::string_view bytes, const TableSettings& settings);

// Reads `bytes` (a byte order mark at the start of any line dropped) as a
// table. Rows after the first row of numbers that cannot be read are left
// out and listed in `table.skipped`; blank rows are passed over. Fails
// with the line and the reason (the header shown, --columns named) when no
// delimiter gives a row of numbers, the header row names no H or no Q, it
// holds no column of a --columns name, a quoted field is never closed, or
// no row is left:
//   "H,Q\n0.65,4.46\n"       -> one gauging, comma
//   "H;Q\n0,65;4,46\n"       -> one gauging, H 0.65, semicolon
//   "H,Q\n0.65,4.46\n1.0,\n" -> one gauging; line 3 skipped: no value for Q
//   "H,Q\n0.65,\"4.46\n"     -> line 2: a quote opened here is never closed
Expected<Table> ParseTable(std::string_view bytes, const TableSettings& settings);

}  // namespace plot
