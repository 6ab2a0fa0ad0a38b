// qhfit-plot's reading of one station's file, observation file or table, over
// arbitrary bytes and settings: it returns, never ends the run; what it
// reads is whole (one line per gauging, lines rising within the file, every
// value finite) and its texts are UTF-8 without a byte order mark; every
// warning names a line of the file, in line order; what it says it read
// agrees with what it read (the rows, two columns of the table, a date for
// every gauging or none, a real encoding).
//
// Input: one settings byte (bit 0 --csv; bits 1-3 the encoding: detect,
// UTF-8, Windows-1250, ISO-8859-2, Windows-1252, Latin-1, detect, detect;
// bits 4-5 --columns: none, "2,1", "H,Q", "stan,przepływ"; bits 6-7
// --exclude: none, "7", "2-3", "1-100000"), then the file. What is left out
// (--exclude, an on/off column) is whole too: every gauging either kept or
// left out, in line order, and a failure names a line of the file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "plot/input/left_out.h"
#include "plot/input/station_file.h"
#include "plot/input/table_dates.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

int LinesOf(std::string_view bytes) {
  int lines = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // LF, CR LF and a lone CR each end a line of a table.
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeSettingsByte(data, size);
  if (!taken) return 0;
  const unsigned selector = taken->settings;
  const std::string_view input = taken->rest;

  plot::StationSettings settings;
  settings.table = (selector & 1) != 0;
  const plot::Encoding encodings[] = {
      plot::Encoding::kDetect,      plot::Encoding::kUtf8,   plot::Encoding::kWindows1250, plot::Encoding::kIso8859_2,
      plot::Encoding::kWindows1252, plot::Encoding::kLatin1, plot::Encoding::kDetect,      plot::Encoding::kDetect};
  settings.table_settings.encoding = encodings[(selector >> 1) & 7];
  const char* const columns[] = {nullptr, "2,1", "H,Q", "stan,przep\xC5\x82yw"};
  if (const char* chosen = columns[(selector >> 4) & 3]) {
    const plot::Expected<plot::Columns> parsed = plot::ParseColumns(chosen);
    Require(static_cast<bool>(parsed));
    settings.table_settings.columns = *parsed;
  }

  plot::Station station;
  const fuzz::Run run = fuzz::Play("", [&] {
    if (const plot::Expected<void> parsed = plot::ParseStation(input, settings, station); parsed) {
      const plot::Gaugings& g = station.gaugings;
      Require(!g.h.empty() && g.h.size() == g.q.size() && station.lines.size() == (station.table ? g.h.size() : 0));
      for (std::size_t i = 0; i < g.h.size(); ++i) {
        Require(std::isfinite(g.h[i]) && std::isfinite(g.q[i]));
        const int line = plot::GaugingLine(station, i);
        Require(line >= 1 && line <= LinesOf(input));
        Require(i == 0 || line > plot::GaugingLine(station, i - 1));
      }
      for (const std::string* text : {&g.title, &g.h_unit, &g.q_unit}) {
        Require(plot::IsUtf8(*text) && plot::WithoutBom(*text).size() == text->size());
      }
      const plot::ReadReport& read = station.read;
      Require(read.table == station.table && read.rows_read == g.h.size());
      Require(read.encoding != plot::Encoding::kDetect);
      // A table's warnings: the rows left out, and values of an on/off column.
      Require(read.lines_left_out.size() == (station.table ? station.warnings.size() : 0) ||
              (read.flag_column && read.lines_left_out.size() < station.warnings.size()));
      Require(station.flagged_off.size() == (read.flag_column ? g.h.size() : 0));
      if (station.table) {
        Require(read.h_column != read.q_column && read.h_column < read.columns.size() &&
                read.q_column < read.columns.size());
        for (const plot::TableColumn& column : read.columns) Require(plot::IsUtf8(column.name));
      }
      Require(station.dates.empty() || station.dates.size() == g.h.size());
      Require(read.date_column.has_value() == !station.dates.empty() || !station.table);
      Require(read.first_date.has_value() == read.last_date.has_value());
      if (read.first_date) {
        Require(*read.first_date <= *read.last_date);
        for (const std::string& date : {plot::FirstDateText(read), plot::LastDateText(read)}) {
          Require(plot::FormOfDate(date) == plot::DateForm::kIso);
        }
      }
      for (const plot::ReadLine& line : plot::ReadLines(read)) Require(plot::IsUtf8(line.text));
      const char* const excluded[] = {nullptr, "7", "2-3", "1-100000"};
      if (const char* list = excluded[(selector >> 6) & 3]; list || read.flag_column) {
        const std::size_t n = g.h.size();
        const plot::Expected<std::vector<plot::LineRange>> ranges = plot::ParseLineList(list ? list : "1");
        Require(static_cast<bool>(ranges));
        const plot::Expected<void> left = plot::LeaveOut(station, list ? *ranges : std::vector<plot::LineRange>());
        if (left) {
          Require(station.gaugings.h.size() + station.left_out.h.size() == n && !station.gaugings.h.empty());
          Require(station.left_out.h.size() == station.left_out_lines.size() &&
                  station.left_out.h.size() == read.excluded + read.flagged_off);
          for (std::size_t i = 1; i < station.gaugings.h.size(); ++i) {
            Require(plot::GaugingLine(station, i) > plot::GaugingLine(station, i - 1));
          }
          Require(station.dates.empty() || station.dates.size() == station.gaugings.h.size());
        } else {
          Require(left.failure().line >= 0 && !left.failure().reason.empty());
        }
      }
    } else {
      const plot::Failure& problem = parsed.failure();
      Require(problem.line >= 0 && problem.line <= LinesOf(input) && !problem.reason.empty());
    }
    int previous = 0;
    for (const plot::ReadWarning& warning : station.warnings) {
      Require(warning.line >= previous && warning.line <= LinesOf(input) && !warning.text.empty());
      previous = warning.line;
    }
  });
  // The readers report in their own words and never end the run.
  Require(!run.ended && run.out.empty() && run.err.empty());
  return 0;
}
