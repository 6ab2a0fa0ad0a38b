/*
 * Chooses calendar ticks for a span of minutes since 1970 and maps moments onto the page between
 * the outer ticks. Moments become whole-number indices of a day, month or year, so that stepping
 * and rounding are integer work, and StartOf turns an index back into minutes. TimeAxisFor tries
 * its steps from fine to coarse and returns the first that fits.
 */
#include "plot/picture/time_axis.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace plot {

namespace {

constexpr std::int64_t kMinutesPerDay = 1440;

// Rounds down where plain division rounds towards zero: minute -1 belongs to day -1, 1969-12-31,
// not to day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::chrono::year_month_day DayOf(std::int64_t minutes) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{FloorDiv(minutes, kMinutesPerDay)}}};
}

std::int64_t MinutesOf(std::chrono::year_month_day day) {
  return std::int64_t{std::chrono::sys_days{day}.time_since_epoch().count()} * kMinutesPerDay;
}

enum class Unit { kDay, kMonth, kYear };

// A tick's place in its unit: days since 1970, months since year 0, years.
std::int64_t IndexOf(Unit unit, std::int64_t minutes) {
  const std::chrono::year_month_day day = DayOf(minutes);
  switch (unit) {
    case Unit::kDay:
      return FloorDiv(minutes, kMinutesPerDay);
    case Unit::kMonth:
      // May 2024 is 2024 * 12 + 4 = 24292; the month counts from 0 so that a division by 12 gives
      // the year back.
      return std::int64_t{int(day.year())} * 12 + unsigned(day.month()) - 1;
    case Unit::kYear:
      break;
  }
  return int(day.year());
}

// The inverse of IndexOf at a unit's first minute: month 24292 gives year 2024 and 24292 - 24288 +
// 1 = 5, so 2024-05-01 00:00.
std::int64_t StartOf(Unit unit, std::int64_t index) {
  using namespace std::chrono;
  switch (unit) {
    case Unit::kDay:
      return index * kMinutesPerDay;
    case Unit::kMonth:
      return MinutesOf(year{static_cast<int>(FloorDiv(index, 12))} /
                       month{static_cast<unsigned>(index - FloorDiv(index, 12) * 12 + 1)} / 1);
    case Unit::kYear:
      break;
  }
  return MinutesOf(year{static_cast<int>(index)} / January / 1);
}

std::string Padded(long value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
}

std::string LabelOf(Unit unit, std::int64_t minutes) {
  const std::chrono::year_month_day day = DayOf(minutes);
  std::string label = Padded(int(day.year()), 4);
  if (unit != Unit::kYear) label += "-" + Padded(unsigned(day.month()), 2);
  if (unit == Unit::kDay) label += "-" + Padded(unsigned(day.day()), 2);
  return label;
}

}  // namespace

// Needs to > from, which TimeAxisFor ensures by giving at least two ticks.
double TimeAxis::Page(std::int64_t minutes, double page_from, double page_to) const {
  const double share = static_cast<double>(minutes - from) / static_cast<double>(to - from);
  return page_from + (page_to - page_from) * share;
}

std::optional<TimeAxis> TimeAxisFor(std::int64_t first, std::int64_t last, int most) {
  most = std::max(most, 2);
  if (first > last) return std::nullopt;
  using namespace std::chrono;
  if (first < MinutesOf(year{0} / January / 1) || last >= MinutesOf(year{10000} / January / 1)) return std::nullopt;
  struct Step {
    Unit unit;
    std::int64_t size;
  };
  std::vector<Step> steps = {{Unit::kDay, 1},   {Unit::kDay, 2},   {Unit::kDay, 5},   {Unit::kDay, 10},
                             {Unit::kMonth, 1}, {Unit::kMonth, 2}, {Unit::kMonth, 3}, {Unit::kMonth, 6}};
  for (std::int64_t power = 1; power <= 10000; power *= 10) {
    for (const std::int64_t digit : {1, 2, 5}) steps.push_back({Unit::kYear, digit * power});
  }
  for (const Step& step : steps) {
    // Ticks lie on multiples of the step counted from the unit's origin, not from `first`.
    const std::int64_t low = FloorDiv(IndexOf(step.unit, first), step.size);
    std::int64_t high = FloorDiv(IndexOf(step.unit, last), step.size);
    // One more tick when `last` lies past the final one, or when both ends share a tick and the
    // axis would have no width. For 2024-01-15 .. 2024-06-10 in months, June 1st is before `last`,
    // so July closes the axis after 6 intervals.
    if (StartOf(step.unit, high * step.size) < last || high == low) ++high;
    if (high - low > most) continue;
    TimeAxis axis;
    for (std::int64_t k = low; k <= high; ++k) {
      const std::int64_t at = StartOf(step.unit, k * step.size);
      axis.ticks.push_back({at, LabelOf(step.unit, at)});
    }
    axis.from = axis.ticks.front().minutes;
    axis.to = axis.ticks.back().minutes;
    return axis;
  }
  return std::nullopt;
}

}  // namespace plot
