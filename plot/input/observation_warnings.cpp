/*
 * Judges the lines of an observation file one at a time and collects what looks miswritten,
 * without stopping the reading. A suspect header line adds a warning of its own; suspect data
 * lines share one counter and the text of the first, from which a single warning is built when the
 * list is asked for. Checkers filled from successive stretches of a file can be joined, but only
 * in file order.
 */
#include "plot/input/observation_warnings.h"

#include <cmath>

#include "fit/observation_format.h"
#include "plot/base/ascii_text.h"
#include "plot/base/plain_number.h"

namespace plot {

namespace {

// Whether the first two items of `text`, cut at any of `separators`, are
// finite numbers.
bool StartsWithTwoNumbers(std::string_view text, std::string_view separators) {
  std::size_t at = 0;
  // Text after the second item is not looked at, so "0.60 3.93 x" still passes. A lone number
  // fails on the second pass, when only separators or nothing is left.
  for (int item = 0; item < 2; ++item) {
    at = text.find_first_not_of(separators, at);
    if (at == std::string_view::npos) return false;
    std::size_t end = text.find_first_of(separators, at);
    if (end == std::string_view::npos) end = text.size();
    double value = 0.0;
    if (!PlainNumberValue(text.substr(at, end - at), &value) || !std::isfinite(value)) return false;
    at = end;
  }
  return true;
}

}  // namespace

void ObservationWarnings::HeaderLine(int line, std::string_view text) {
  // The separators of the dialogue's reader.
  if (!StartsWithTwoNumbers(text, " \t,")) return;
  header_.push_back({line, "the header line \"" + std::string(TrimmedBlanks(text)) + "\" reads as a gauging, but the " +
                               std::to_string(fit::HEADER_RECORDS) +
                               " header lines are skipped unread: is a gauging lost?"});
}

void ObservationWarnings::DataLine(int line, std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return;
  std::string points(text);
  bool decimal_comma = false;
  // Each comma is replaced by one character, so offsets in `text` and `points` stay equal. "12,5
  // 3,75" becomes "12.5 3.75", a pair; "1,5" becomes "1.5", a single number, and gives no warning.
  for (; comma != std::string_view::npos; comma = text.find(',', comma + 1)) {
    if (comma > 0 && comma + 1 < text.size() && IsDigit(text[comma - 1]) && IsDigit(text[comma + 1])) {
      points[comma] = '.';
      decimal_comma = true;
    }
  }
  // With the commas between digits as decimal points, the line must hold a
  // pair of its own; "0.65,4.46" then reads as one bad number.
  if (!decimal_comma || !StartsWithTwoNumbers(points, " \t,;")) return;
  if (comma_lines_++ == 0) {
    first_comma_line_ = line;
    comma_text_ = TrimmedBlanks(text);
  }
}

void ObservationWarnings::Append(const ObservationWarnings& later) {
  header_.insert(header_.end(), later.header_.begin(), later.header_.end());
  // Must come before the counts are added: a zero count here is what shows that the first such
  // line, if any, is in `later`.
  if (comma_lines_ == 0) {
    first_comma_line_ = later.first_comma_line_;
    comma_text_ = later.comma_text_;
  }
  comma_lines_ += later.comma_lines_;
}

std::vector<ReadWarning> ObservationWarnings::Warnings() const {
  std::vector<ReadWarning> warnings = header_;
  if (comma_lines_ > 0) {
    std::string reason = "\"" + comma_text_ + "\" looks like numbers with decimal commas, but a comma separates " +
                         "two values in an observation file";
    if (comma_lines_ > 1) {
      reason +=
          " (" + std::to_string(comma_lines_ - 1) + (comma_lines_ == 2 ? " more line" : " more lines") + " like it)";
    }
    warnings.push_back({first_comma_line_, reason + "; write decimal points"});
  }
  return warnings;
}

}  // namespace plot
