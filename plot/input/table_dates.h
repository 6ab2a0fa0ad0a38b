// The dates of a table's date column, as hydrologists' files write them:
// ISO 8601 (2024-05-02, 2024-05-02T12:30, 2024-05-02 12:30:15), dd.mm.yyyy
// (02.05.2024 12:30), and a/b/yyyy with the order of day and month told by
// the column as a whole. A moment is kept as minutes since 1970-01-01 00:00
// (seconds are checked, then dropped); the calendar is <chrono>'s.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plot {

enum class DateForm {
  kNone,
  kIso,         // yyyy-mm-dd, then T or a blank and hh:mm[:ss], maybe a Z
  kDotted,      // dd.mm.yyyy [hh:mm[:ss]]
  kMonthFirst,  // mm/dd/yyyy [hh:mm[:ss]]
  kDayFirst,    // dd/mm/yyyy [hh:mm[:ss]]
  kSlashes,     // a/b/yyyy while the column has not told which is the day
};

// The form `text` is written in, kSlashes when both slash orders read it
// (01/02/2024), kNone when no form gives a real day and time.
//   "2024-05-02" -> kIso;  "31.12.1999 23:59" -> kDotted;  "13/01/2024" -> kDayFirst;  "2024-02-30" -> kNone
DateForm FormOfDate(std::string_view text);

// `text` read in `form` (not kSlashes), or nothing when it is not a real
// day and time in that form.
//   "1970-01-02 00:30", kIso -> 1470;  "02/05/2024", kMonthFirst -> 5 February 2024;  "1.13.2024", kDotted -> nothing
std::optional<std::int64_t> MinutesOfDate(std::string_view text, DateForm form);

// The moment as ISO 8601: "2024-05-02", or "2024-05-02 12:30" when its time
// is not midnight or `with_time`.
std::string DateText(std::int64_t minutes, bool with_time);

}  // namespace plot
