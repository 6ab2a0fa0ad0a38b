// One run of qhfit-plot from its arguments to its exit status, with what it
// has to say returned rather than written, so that the program's main and
// the fuzz target share every decision in between.
#pragma once

#include <string>
#include <vector>

namespace plot {

inline constexpr int kDone = 0;
inline constexpr int kProblem = 1;  // the data, a file, or no memory left
inline constexpr int kUsage = 2;    // the command line

struct CommandResult {
  int status = kDone;
  std::string out;  // for standard output: the results, --help, --version
  std::string err;  // for standard error: one line on kProblem, two on kUsage
};

// Parses `arguments` (without the program's name), reads FILE, fits, and
// writes OUT.svg whole or not at all. Every text in `err` starts with
// "qhfit-plot: " and is valid UTF-8 without control characters; `out` is
// empty unless status is kDone. An unplottable picture (values that give no
// finite page position) is a kProblem and OUT.svg stays as it was. Throws
// std::bad_alloc when memory runs out.
//   {"warta.txt", "--b", "0.3"} -> kDone, out the text summary, err ""
//   {"warta.txt"}               -> kUsage, err "qhfit-plot: the power model needs --b ..." + usage line
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& version);

}  // namespace plot
