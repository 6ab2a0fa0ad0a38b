/*
 * Turns the facts gathered while a file was read into the short texts the outputs show. One
 * function builds the labelled lines in their fixed order, leaving out those whose facts are
 * absent, and a shorter text sums up the gaugings left out of the fit. Both use the same helpers
 * for naming columns, and the dates of a range are written through shared helpers so that its two
 * ends match in form. Nothing here changes the report.
 */
#include "plot/input/read_report.h"

#include <cmath>

#include "plot/base/output_text.h"
#include "plot/input/table_dates.h"

namespace plot {

namespace {

// A list of lines left out names this many and counts the rest.
constexpr std::size_t kLinesNamed = 5;

// The kind in brackets with a leading space, to follow the column's name. Empty for a column past
// the end of `columns`, so the index need not be checked by the caller.
std::string KindText(const ReadReport& read, std::size_t column) {
  return column < read.columns.size() ? std::string(" (") + ColumnKindName(read.columns[column].kind) + ")" : "";
}

// Whether any date has a time of day other than midnight: then all are
// written with theirs.
bool WithTime(std::optional<std::int64_t> first, std::optional<std::int64_t> last) {
  // Dates are counted in minutes, so the remainder by 1440 is the time of day: 1830 leaves 390,
  // which is 06:30. A missing date is passed over.
  for (const auto& date : {first, last}) {
    if (date && *date % (24 * 60) != 0) return true;
  }
  return false;
}

bool WithTime(const ReadReport& read) { return WithTime(read.first_date, read.last_date); }

}  // namespace

// Every character other than a semicolon or a tab is named a comma.
const char* DelimiterName(char delimiter) {
  if (delimiter == ';') return "semicolon";
  if (delimiter == '\t') return "tab";
  return "comma";
}

// Columns are held 0-based and shown 1-based: index 1 gives "2". The name is added only when the
// column is known and has one.
std::string ColumnText(const ReadReport& read, std::size_t column) {
  std::string text = std::to_string(column + 1);
  if (column < read.columns.size() && !read.columns[column].name.empty()) {
    text += " \"" + read.columns[column].name + "\"";
  }
  return text;
}

std::vector<ReadLine> ReadLines(const ReadReport& read) {
  std::vector<ReadLine> lines;
  const std::string encoding = std::string("texts in ") + EncodingName(read.encoding);
  if (!read.table) {
    lines.push_back({"read", "observation file, H and Q the first two numbers of lines 7 on, " + encoding});
  } else {
    lines.push_back(
        {"read", std::string("table, fields separated by ") + DelimiterName(read.delimiter) + "s, " + encoding});
    lines.push_back({"H column", ColumnText(read, read.h_column) + KindText(read, read.h_column)});
    lines.push_back({"Q column", ColumnText(read, read.q_column) + KindText(read, read.q_column)});
    if (read.u_column) {
      lines.push_back({"U column", ColumnText(read, *read.u_column) + KindText(read, *read.u_column)});
    }
    std::string others;
    for (std::size_t i = 0; i < read.columns.size(); ++i) {
      // The U and on/off columns are optionals: an empty one equals no index, so it excludes
      // nothing.
      if (i == read.h_column || i == read.q_column || i == read.u_column || read.flag_column == i) continue;
      others += (others.empty() ? "" : ", ") + ColumnText(read, i) + KindText(read, i);
    }
    if (!others.empty()) lines.push_back({"other columns", others});
    if (read.flag_column) {
      lines.push_back({"on/off column", ColumnText(read, *read.flag_column) + KindText(read, *read.flag_column) + ", " +
                                            std::to_string(read.flagged_off) +
                                            (read.flagged_off == 1 ? " gauging" : " gaugings") + " left out"});
    }
  }
  std::string rows =
      std::to_string(read.rows_read) + " read, " + std::to_string(read.lines_left_out.size()) + " left out";
  if (!read.lines_left_out.empty()) {
    rows += read.lines_left_out.size() == 1 ? " (line " : " (lines ";
    // With seven lines left out, five are named and the rest becomes "and 2 more"; with exactly
    // five there is no such ending.
    for (std::size_t i = 0; i < read.lines_left_out.size() && i < kLinesNamed; ++i) {
      rows += (i ? ", " : "") + std::to_string(read.lines_left_out[i]);
    }
    if (read.lines_left_out.size() > kLinesNamed) {
      rows += " and " + std::to_string(read.lines_left_out.size() - kLinesNamed) + " more";
    }
    rows += "; see the warnings)";
  }
  lines.push_back({"rows", rows});
  if (read.date_column) {
    std::string dates;
    // Without a first date the text falls back to the note, or to "none read" when there is no
    // note. The count of undated gaugings is then dropped too, as it only makes sense beside a
    // range.
    if (read.first_date) {
      dates = FirstDateText(read) + " to " + LastDateText(read);
    } else {
      dates = read.dates_note.empty() ? "none read" : read.dates_note;
    }
    dates += " (column " + ColumnText(read, *read.date_column) + ")";
    if (read.first_date && read.undated > 0) {
      dates += ", " + std::to_string(read.undated) + (read.undated == 1 ? " gauging" : " gaugings") + " without one";
    }
    lines.push_back({"dates", dates});
  }
  if (read.period) {
    // An end that was not typed reads "open", so a period given only its start shows as
    // "2001-01-01 to open".
    std::string period = (read.period_from.empty() ? std::string("open") : read.period_from) + " to " +
                         (read.period_to.empty() ? std::string("open") : read.period_to);
    if (read.period_first) period += ", gaugings " + FittedFirstDateText(read) + " to " + FittedLastDateText(read);
    if (read.period_undated > 0) period += ", " + std::to_string(read.period_undated) + " undated left out";
    // Put in front of what is already built, unlike the other parts, so the line starts with, say,
    // "2 of 3, ".
    if (read.period_count > 0) {
      period = std::to_string(read.period_number) + " of " + std::to_string(read.period_count) + ", " + period;
    }
    if (read.period_support) {
      period += ", the shift at its start lowers BIC by " + ShortestText(*read.period_support);
    }
    lines.push_back({"period", period});
    if (!read.period_bic.empty()) {
      // Entry k belongs to a split into k + 1 periods. NaN marks a count without a value and is
      // written "none"; the entry whose count equals `period_count` is marked "(chosen)".
      std::string bic;
      for (std::size_t k = 0; k < read.period_bic.size(); ++k) {
        bic += (k ? ", " : "") + std::to_string(k + 1) + ": " +
               (std::isnan(read.period_bic[k]) ? std::string("none") : ShortestText(read.period_bic[k])) +
               (k + 1 == read.period_count ? " (chosen)" : "");
      }
      lines.push_back({"periods BIC", bic + "; the fewest periods within " + ShortestText(read.period_margin) +
                                          " of the least, at least " + std::to_string(read.period_minimum) +
                                          " gaugings each"});
    }
  }
  return lines;
}

// An on/off column is enough even when it left nothing out, so this can be true while LeftOutText
// is empty.
bool HasLeftOut(const ReadReport& read) { return read.flag_column || read.excluded > 0; }

std::string LeftOutText(const ReadReport& read) {
  // Only the first part present says "left out"; later ones follow with a comma and their number:
  // "3 left out by --exclude, 1 by column 4, 2 by --period".
  std::string text;
  if (read.excluded > 0) text = std::to_string(read.excluded) + " left out by --exclude";
  // A count above zero requires `flag_column` to be set, since it is dereferenced below.
  if (read.flagged_off > 0) {
    text += (text.empty() ? std::to_string(read.flagged_off) + " left out by column " : ", " +
                                                                                          std::to_string(read.flagged_off) +
                                                                                          " by column ") +
            ColumnText(read, *read.flag_column);
  }
  if (read.outside_period > 0) {
    text += (text.empty() ? std::to_string(read.outside_period) + " left out" : ", " +
             std::to_string(read.outside_period)) + (read.period_count > 0 ? " by --periods" : " by --period");
  }
  return text;
}

std::string FirstDateText(const ReadReport& read) {
  return read.first_date ? DateText(*read.first_date, WithTime(read)) : std::string();
}

std::string LastDateText(const ReadReport& read) {
  return read.last_date ? DateText(*read.last_date, WithTime(read)) : std::string();
}

std::string FittedFirstDateText(const ReadReport& read) {
  if (!read.period) return FirstDateText(read);
  // Whether times are shown is decided by the period's own two dates, so a time of day elsewhere
  // in the file does not add one here.
  return read.period_first ? DateText(*read.period_first, WithTime(read.period_first, read.period_last)) : std::string();
}

std::string FittedLastDateText(const ReadReport& read) {
  if (!read.period) return LastDateText(read);
  return read.period_last ? DateText(*read.period_last, WithTime(read.period_first, read.period_last)) : std::string();
}

}  // namespace plot
