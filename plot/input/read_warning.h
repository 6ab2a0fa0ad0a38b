// What a reader of a station's file noticed without failing: the file is
// read all the same, and the run's status stays what it is. A failure is
// something else (plot/base/expected.h).
//   {12, "\"12,5 3,75\" looks like numbers with decimal commas, ..."}
#pragma once

#include <string>

namespace plot {

struct ReadWarning {
  int line = 0;  // the line of the file it concerns
  std::string text;
};

}  // namespace plot
