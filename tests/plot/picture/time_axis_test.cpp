/*
 * Checks how a time axis picks calendar ticks for a span of dates and maps moments onto the page.
 * TimeAxisFor takes the first and last minute and yields an axis widened to whole ticks, or no
 * value when the span is reversed or leaves the years 0000 to 9999. Page then maps the axis
 * linearly between two page coordinates.
 */
#include "plot/picture/time_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/input/table_dates.h"

namespace plot {
namespace {

std::int64_t At(const char* iso) { return MinutesOfDate(iso, DateForm::kIso).value(); }

std::vector<std::string> Labels(const TimeAxis& axis) {
  std::vector<std::string> labels;
  for (const TimeTick& tick : axis.ticks) labels.push_back(tick.label);
  return labels;
}

TEST(TimeAxisTest, CalendarTicksForSpansOfDaysToCenturies) {
  const struct {
    const char *first, *last;
    std::vector<std::string> labels;
  } cases[] = {
      {"2024-05-02 08:00", "2024-05-04 10:00", {"2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05"}},
      {"2024-05-02 12:00", "2024-05-02 12:00", {"2024-05-02", "2024-05-03"}},    // one moment: its day
      {"1950-03-10", "1950-03-12", {"1950-03-10", "1950-03-11", "1950-03-12"}},  // before 1970, ends on a tick
      {"2024-01-15", "2024-06-10", {"2024-01", "2024-02", "2024-03", "2024-04", "2024-05", "2024-06", "2024-07"}},
      {"2023-03-01",
       "2024-08-01",
       {"2023-01", "2023-04", "2023-07", "2023-10", "2024-01", "2024-04", "2024-07", "2024-10"}},
      {"1995-08-16", "2023-07-26", {"1995", "2000", "2005", "2010", "2015", "2020", "2025"}},
      {"2000-01-01", "2010-01-01", {"2000", "2002", "2004", "2006", "2008", "2010"}},
      {"1901-06-01", "2024-01-01", {"1900", "1920", "1940", "1960", "1980", "2000", "2020", "2040"}},
  };
  for (const auto& c : cases) {
    // The ends move outwards to ticks: 1995-08-16 to 2023-07-26 at steps of five years becomes
    // 1995 to 2025. An end already on a tick stays there, as 2010-01-01 does.
    const TimeAxis axis = TimeAxisFor(At(c.first), At(c.last)).value();
    EXPECT_EQ(Labels(axis), c.labels) << c.first << " .. " << c.last;
    EXPECT_LE(axis.from, At(c.first));
    EXPECT_GE(axis.to, At(c.last));
    EXPECT_LE(axis.ticks.size(), 9u);
    for (const TimeTick& tick : axis.ticks) {
      // Each tick at the very start of the day its label names.
      EXPECT_EQ(DateText(tick.minutes, false).substr(0, tick.label.size()), tick.label);
      // Holds for dates before 1970 too, whose minutes are negative: a midnight is still a whole
      // multiple of 1440.
      EXPECT_EQ(tick.minutes % 1440, 0);
    }
  }
}

TEST(TimeAxisTest, MomentsOnThePageAndSpansItCannotHold) {
  const TimeAxis axis = TimeAxisFor(At("1995-08-16"), At("2023-07-26")).value();
  EXPECT_DOUBLE_EQ(axis.Page(axis.from, 96, 930), 96);
  EXPECT_DOUBLE_EQ(axis.Page(axis.to, 96, 930), 930);
  // Exactly halfway because both halves hold 15 years with four leap days, 5479 days each.
  EXPECT_DOUBLE_EQ(axis.Page(At("2010-01-01"), 0, 300), 150);  // 1995 .. 2025, halfway

  EXPECT_FALSE(TimeAxisFor(At("2024-05-03"), At("2024-05-02")));
  // One minute before the first year is already refused, as is the day after 9999-12-31 below.
  EXPECT_FALSE(TimeAxisFor(At("0000-01-01") - 1, At("2024-05-02")));
  EXPECT_FALSE(TimeAxisFor(At("2024-05-02"), At("9999-12-31") + 1440));
  const TimeAxis widest = TimeAxisFor(At("0000-01-01"), At("9999-12-31")).value();
  EXPECT_EQ(widest.ticks.front().label, "0000");
  // The limit applies to the dates asked for, not to the ticks: the closing tick may lie past year
  // 9999 and carry five digits.
  EXPECT_EQ(widest.ticks.back().label, "10000");
}

}  // namespace
}  // namespace plot
