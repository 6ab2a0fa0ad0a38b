/*
 * Turns the text of a date, with or without a time, into minutes since 1970-01-01 00:00 and back.
 * MinutesOfDate cuts the text at fixed places or separators, then joins a checked day and a
 * checked time; if either part fails, there is no moment. FormOfDate finds the form by trying
 * these same readings, so a text has a form only if it is a real day and time. Nothing is kept
 * between calls.
 */
#include "plot/input/table_dates.h"

#include <chrono>

namespace plot {

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// The number of `count` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// One or two digits at `at`; `at` moves past them.
int ShortNumber(std::string_view text, std::size_t& at) {
  // Two digits are tried first, so "12/" gives 12, while "5/" fails as a pair and gives 5. On -1
  // `at` stays where it was.
  const int two = Digits(text, at, 2);
  if (two >= 0) {
    at += 2;
    return two;
  }
  const int one = Digits(text, at, 1);
  if (one >= 0) ++at;
  return one;
}

std::optional<std::int64_t> DayMinutes(int year, int month, int day) {
  // The -1 that Digits gives for unreadable text is stopped here, before the casts to unsigned.
  // Days 29 to 31 pass even in shorter months, and date.ok() then refuses 30 February.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return static_cast<std::int64_t>(std::chrono::sys_days(date).time_since_epoch().count()) * kMinutesPerDay;
}

// " hh:mm[:ss]" or "Thh:mm[:ss]" (`separator_t` allows the T), maybe "Z";
// nothing at all is midnight.
std::optional<std::int64_t> TimeMinutes(std::string_view text, std::size_t at, bool separator_t) {
  if (at == text.size()) return 0;
  if (!(text[at] == ' ' || (separator_t && text[at] == 'T'))) return std::nullopt;
  ++at;
  while (at < text.size() && text[at] == ' ') ++at;
  const int hours = ShortNumber(text, at);
  if (hours < 0 || at >= text.size() || text[at] != ':') return std::nullopt;
  const int minutes = Digits(text, ++at, 2);
  if (minutes < 0) return std::nullopt;
  at += 2;
  if (at < text.size() && text[at] == ':') {
    const int seconds = Digits(text, ++at, 2);
    if (seconds < 0 || seconds > 59) return std::nullopt;
    at += 2;
  }
  // A Z is only stepped over: the minutes are not shifted for any time zone.
  if (separator_t && at < text.size() && text[at] == 'Z') ++at;
  // Text left over refuses the whole time, and so does 24:00.
  if (at != text.size() || hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

std::optional<std::int64_t> Moment(std::optional<std::int64_t> day, std::optional<std::int64_t> time) {
  if (!day || !time) return std::nullopt;
  return *day + *time;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<std::int64_t> MinutesOfDate(std::string_view text, DateForm form) {
  text = Trimmed(text);
  if (form == DateForm::kIso) {
    // The length is checked first because positions 4 and 7 are read directly.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    return Moment(DayMinutes(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)), TimeMinutes(text, 10, true));
  }
  std::size_t at = 0;
  const int first = ShortNumber(text, at);
  const char separator = form == DateForm::kDotted ? '.' : '/';
  if (first < 0 || at >= text.size() || text[at] != separator) return std::nullopt;
  const int second = ShortNumber(text, ++at);
  if (second < 0 || at >= text.size() || text[at] != separator) return std::nullopt;
  const int year = Digits(text, ++at, 4);
  if (year < 0) return std::nullopt;
  const bool month_first = form == DateForm::kMonthFirst;
  // kSlashes and kNone name no order of day and month, so they give nothing.
  if (form != DateForm::kDotted && form != DateForm::kMonthFirst && form != DateForm::kDayFirst) return std::nullopt;
  // `at` still stands on the year's first digit, so the time starts four further on. In
  // "1/2/20245" that is the 5, which TimeMinutes refuses.
  return Moment(DayMinutes(year, month_first ? first : second, month_first ? second : first),
                TimeMinutes(text, at + 4, false));
}

DateForm FormOfDate(std::string_view text) {
  if (MinutesOfDate(text, DateForm::kIso)) return DateForm::kIso;
  if (MinutesOfDate(text, DateForm::kDotted)) return DateForm::kDotted;
  const bool month_first = MinutesOfDate(text, DateForm::kMonthFirst).has_value();
  const bool day_first = MinutesOfDate(text, DateForm::kDayFirst).has_value();
  // 03/04/2024 reads both ways and is left open; 13/04/2024 has no month 13, so only day first
  // remains.
  if (month_first && day_first) return DateForm::kSlashes;
  if (month_first) return DateForm::kMonthFirst;
  if (day_first) return DateForm::kDayFirst;
  return DateForm::kNone;
}

std::string DateText(std::int64_t minutes, bool with_time) {
  std::int64_t days = minutes / kMinutesPerDay;
  std::int64_t time = minutes % kMinutesPerDay;
  // Division rounds toward zero, so a moment before 1970 needs a step back: -30 gives day 0 and
  // time -30, which become day -1 and 1410, that is 1969-12-31 23:30.
  if (time < 0) {
    time += kMinutesPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  const auto digits = [](long value, int count) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<std::size_t>(count))
      text.insert(0, static_cast<std::size_t>(count) - text.size(), '0');
    return text;
  };
  std::string text = digits(static_cast<int>(date.year()), 4) + "-" + digits(static_cast<unsigned>(date.month()), 2) +
                     "-" + digits(static_cast<unsigned>(date.day()), 2);
  if (with_time || time != 0)
    text += " " + digits(static_cast<long>(time / 60), 2) + ":" + digits(static_cast<long>(time % 60), 2);
  return text;
}

}  // namespace plot
