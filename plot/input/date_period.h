// A span of dates that a run fits alone (--period FROM,TO): the gaugings
// dated outside it, and those without a date, are left out of the fit as
// --exclude leaves lines out (plot/input/left_out.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"

namespace plot {

struct Station;

struct DatePeriod {
  // Minutes since 1970 (plot/input/table_dates.h), from included, to not:
  // a TO typed as a day holds that whole day. None: open on that side.
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  std::string from_text;  // as typed, YYYY-MM-DD or empty
  std::string to_text;
};

// --period's value: two ISO 8601 days YYYY-MM-DD, either empty, with a
// comma between and FROM not after TO. Fails with the reason otherwise.
//   "2001-01-01,2010-12-31" -> [2001-01-01 00:00, 2011-01-01 00:00);  ",2010-12-31" -> open start
//   "2001-01-01", "2001-1-1,", "2010-01-01,2001-01-01", "2001-02-30," -> fail
Expected<DatePeriod> ParseDatePeriod(std::string_view text);

// --periods' value: the days where a period starts, D1,D2,... ascending
// (period k holds the days from D(k-1) up to the day before Dk, the first
// and last open), or "auto" (`automatic`, the days found from the gaugings).
//   "2001-01-01,2010-06-01" -> three periods;  "2010-01-01,2001-01-01", "2001-01-01,2001-01-01", "" -> fail
struct PeriodCuts {
  bool automatic = false;
  std::vector<std::int64_t> days;  // minutes of each Dk's midnight
};
Expected<PeriodCuts> ParsePeriodCuts(std::string_view text);

// The periods that cuts at `days` (ascending minutes of midnights) make, the
// first and the last open; each one's texts its first and last day.
//   {2001-01-01} -> [open, 2001-01-01), texts "", "2000-12-31"; [2001-01-01, open), texts "2001-01-01", ""
std::vector<DatePeriod> PeriodsOfCuts(const std::vector<std::int64_t>& days);

// Whether `minutes` (kNoDate: none) lies within `period`; an undated
// gauging lies within none.
bool WithinPeriod(const DatePeriod& period, std::int64_t minutes);

// Marks the gaugings of `station` outside `period` (station.outside_period)
// for LeaveOut to take out, and notes the period in `station.read`. Fails
// when the FILE has no date column.
Expected<void> MarkOutsidePeriod(Station& station, const DatePeriod& period);

}  // namespace plot
