// One run of qhfit-plot from its arguments to its exit status, with what it
// has to say returned rather than written, so that the program's main and
// the fuzz target share every decision in between.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/expected.h"

namespace plot {

inline constexpr int kDone = 0;
inline constexpr int kProblem = 1;  // the data, a file, or no memory left
inline constexpr int kUsage = 2;    // the command line

struct CommandResult {
  int status = kDone;
  std::string out;  // for standard output: the results, --help, --version
  std::string err;  // for standard error: warnings, a line per FILE that failed, two lines on kUsage
};

// Parses `arguments` (without the program's name), reads each FILE, fits,
// and writes each picture and the report page whole or not at all. Every text in `err` starts
// with "qhfit-plot: " and is valid UTF-8 without control characters: a line
// for each warning of a reader, one line for each FILE that fails (the
// others are done all the same, their results in `out`), or two lines on
// kUsage. The status is the worst of the FILEs'. An unplottable picture
// (values that give no finite page position) is a kProblem and its file
// stays as it was. Throws std::bad_alloc when memory runs out.
//   {"warta.txt", "--b", "0.3"}          -> kDone, out the text summary, err ""
//   {"warta.txt", "no.txt", "--b", "0.3"} -> kProblem, out warta.txt's summary, err "qhfit-plot: no.txt: cannot open:
//   ..."
//   {"warta.txt"}                        -> kUsage, err "qhfit-plot: the power model needs --b ..." + usage line
// With --apply the discharge record goes to `stream` piece by piece as it is
// made (to `out` without one), and a failure of `stream` ends the run.
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& version,
                         const std::function<Expected<void>(std::string_view)>& stream = {});

}  // namespace plot
