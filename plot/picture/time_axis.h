// A time axis over moments kept as minutes since 1970-01-01 00:00
// (plot/input/table_dates.h): calendar ticks of days, months or years,
// whichever unit gives a handful of them over the span, each labelled as a
// reader of dates expects ("2024-05-02", "2024-05", "2024").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plot {

struct TimeTick {
  std::int64_t minutes = 0;
  std::string label;
};

struct TimeAxis {
  std::int64_t from = 0;  // the first tick, at or before the first moment
  std::int64_t to = 0;    // the last tick, at or after the last moment
  std::vector<TimeTick> ticks;
  // Where `minutes` lies between page_from (at `from`) and page_to (at `to`).
  double Page(std::int64_t minutes, double page_from, double page_to) const;
};

// Ticks at the start of a day, a month or a year, a step of 1, 2, 5 or 10
// days, 1, 2, 3 or 6 months, or 1, 2 or 5 times a power of ten years: the
// finest that keeps to at most `most` intervals (at least 2). Nothing when
// first > last or a moment lies outside the years 0 .. 9999
// (those a date column can hold).
//   2024-05-02 .. 2024-05-04          -> 2024-05-02, 05-03, 05-04 (days)
//   2024-01-15 .. 2024-06-10          -> 2024-01 .. 2024-07, monthly
//   1986-11-21 .. 2024-05-02          -> 1980 .. 2030, every 5 years
std::optional<TimeAxis> TimeAxisFor(std::int64_t first, std::int64_t last, int most = 8);

}  // namespace plot
