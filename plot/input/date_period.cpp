/*
 * Turns the day texts of two options into spans of minutes and marks a station's gaugings by such
 * a span. Each span is half open, its end the midnight after its last day, so neighbouring periods
 * share a bound without sharing a gauging. MarkOutsidePeriod moves nothing: it fills marks that
 * LeaveOut acts on, so it has to run before LeaveOut.
 */
#include "plot/input/date_period.h"

#include <algorithm>

#include "plot/base/output_text.h"
#include "plot/input/station_file.h"
#include "plot/input/table_dates.h"

namespace plot {

namespace {

constexpr std::int64_t kMinutesADay = 24 * 60;

// One side of the span: a whole day in the ISO form alone, so that a date
// typed on the command line means the same on every machine.
bool DayOf(std::string_view text, std::optional<std::int64_t>& minutes) {
  // An empty side succeeds with `minutes` untouched, which leaves that side open; a caller that
  // needs a day must test for empty itself.
  if (text.empty()) return true;
  if (text.size() != 10) return false;
  minutes = MinutesOfDate(text, DateForm::kIso);
  return minutes.has_value();
}

}  // namespace

Expected<DatePeriod> ParseDatePeriod(std::string_view text) {
  const std::size_t comma = text.find(',');
  DatePeriod period;
  // A second comma stays in the TO part, which then is not ten characters long and fails.
  if (comma == std::string_view::npos || !DayOf(text.substr(0, comma), period.from) ||
      !DayOf(text.substr(comma + 1), period.to)) {
    return Failure{0, "--period needs FROM,TO as days YYYY-MM-DD, either one empty for an open end, not " +
                          Quoted(std::string(text))};
  }
  // Compared before TO is moved on a day, so FROM equal to TO passes and gives one whole day.
  if (period.from && period.to && *period.from > *period.to) {
    return Failure{0, "--period needs FROM not after TO, not " + Quoted(std::string(text))};
  }
  period.from_text = std::string(text.substr(0, comma));
  period.to_text = std::string(text.substr(comma + 1));
  if (period.to) *period.to += kMinutesADay;
  return period;
}

Expected<PeriodCuts> ParsePeriodCuts(std::string_view text) {
  PeriodCuts cuts;
  if (text == "auto") {
    cuts.automatic = true;
    return cuts;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view day = text.substr(at, comma - at);
    std::optional<std::int64_t> minutes;
    if (day.empty() || !DayOf(day, minutes)) {
      return Failure{0, "--periods needs auto or the days D1,D2,... (YYYY-MM-DD) where periods start, not " +
                            Quoted(std::string(text))};
    }
    // A repeated day would make a period that holds nothing, so equal days fail too.
    if (!cuts.days.empty() && *minutes <= cuts.days.back()) {
      return Failure{0, "--periods needs its days in increasing order, not " + Quoted(std::string(text))};
    }
    cuts.days.push_back(*minutes);
    // After a trailing comma the loop runs once more, on an empty day, and fails.
    if (comma == text.size()) break;
    at = comma + 1;
  }
  return cuts;
}

std::vector<DatePeriod> PeriodsOfCuts(const std::vector<std::int64_t>& days) {
  std::vector<DatePeriod> periods(days.size() + 1);
  for (std::size_t k = 0; k < days.size(); ++k) {
    periods[k].to = days[k];
    periods[k].to_text = DateText(days[k] - kMinutesADay, false);
    periods[k + 1].from = days[k];
    periods[k + 1].from_text = DateText(days[k], false);
  }
  return periods;
}

bool WithinPeriod(const DatePeriod& period, std::int64_t minutes) {
  // Tested first, since a period open on both sides would otherwise take in an undated gauging.
  if (minutes == kNoDate) return false;
  return (!period.from || minutes >= *period.from) && (!period.to || minutes < *period.to);
}

Expected<void> MarkOutsidePeriod(Station& station, const DatePeriod& period) {
  ReadReport& read = station.read;
  if (!read.date_column || station.dates.size() != station.gaugings.h.size()) {
    return Failure{0, "--period needs a date column, and this file has none" +
                          (read.dates_note.empty() ? std::string() : " (" + read.dates_note + ")")};
  }
  read.period = true;
  read.period_from = period.from_text;
  read.period_to = period.to_text;
  station.outside_period.assign(station.dates.size(), 0);
  for (std::size_t i = 0; i < station.dates.size(); ++i) {
    station.outside_period[i] = WithinPeriod(period, station.dates[i]) ? 0 : 1;
  }
  return {};
}

}  // namespace plot
