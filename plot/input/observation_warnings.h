// Warnings about an observation file that reads without a failure but
// likely not as its writer meant: a header line that holds a gauging (the
// six header lines are skipped unread, so it is lost), and data written with
// decimal commas (a comma separates values, so "12,5 3,75" reads as H 12,
// Q 5). The lines go to the checker as the loader cuts them; the file is
// read as before, and the exit status stays what it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/input/read_warning.h"

namespace plot {

class ObservationWarnings {
 public:
  // Line `line` (1-based) of the header.
  //   "0.60 3.93" -> warned;  "H [m]  Q [m3/s]", "rok 2024", "1990-2020" -> not
  void HeaderLine(int line, std::string_view text);
  // A line after the header, before or without its reading.
  //   "12,5 3,75", "1,0;2,0" -> warned;  "0.65,4.46", "1,5", "12.5 3.75" -> not
  void DataLine(int line, std::string_view text);
  // The lines `later` was shown, all after this one's, as if this one had
  // been shown them in turn.
  void Append(const ObservationWarnings& later);
  // Every warning, in line order: one per header line, one for all the
  // lines with decimal commas (the first named, the others counted).
  std::vector<ReadWarning> Warnings() const;

 private:
  std::vector<ReadWarning> header_;
  int first_comma_line_ = 0;
  std::string comma_text_;
  long long comma_lines_ = 0;
};

}  // namespace plot
