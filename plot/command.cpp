/*
 * Runs the program once and returns what it would print. RunCommand answers help, version and
 * usage errors itself and hands the rest to Run, which loads the file, fits the models asked for,
 * builds the table, writes the picture and formats the results, in that order. The helpers that
 * can refuse return false and leave the finished report in the shared CommandResult, which Run
 * then returns. Standard output is filled last, so a failure at any step leaves it empty.
 */
#include "plot/command.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "plot/arguments.h"
#include "plot/models.h"
#include "plot/observation_file.h"
#include "plot/output_text.h"
#include "plot/rating_table.h"
#include "plot/summary.h"
#include "plot/svg_plot.h"
#include "plot/whole_file.h"

namespace plot {

namespace {

// A file name or a reason may hold any byte; the report holds none raw.
CommandResult Problem(const std::string& where, const std::string& reason) {
  // The newline is added after AsUtf8, so the conversion does not touch it.
  return {kProblem, {}, AsUtf8("qhfit-plot: " + where + ": " + reason) + "\n"};
}

CommandResult Usage(const std::string& error) {
  return {kUsage, {}, AsUtf8("qhfit-plot: " + error) + "\n" + UsageLine() + "\n"};
}

// Turns a gauging's index, counted from 0, into "file:line", the line coming from LineOfGauging.
std::string LineOf(const std::string& file, std::size_t gauging) {
  return file + ":" + std::to_string(LineOfGauging(gauging));
}

// The power model is fitted through ln(H - b) and ln Q: say which gauging
// rules it out instead of printing NaN.
bool CheckPowerData(const std::string& file, const Gaugings& g, double b, CommandResult& result) {
  // Needs at least one gauging, since the smallest stage is dereferenced next.
  const auto lowest = std::min_element(g.h.begin(), g.h.end());
  // Written as a negation so that a NaN, which compares false with everything, is refused too; the
  // test of Q below does the same.
  if (!(b < *lowest)) {
    result = Problem(LineOf(file, static_cast<std::size_t>(lowest - g.h.begin())),
                     "b = " + ShortestText(b) + " is not below the smallest stage H = " + ShortestText(*lowest) +
                         " (the power model needs H - b > 0)");
    return false;
  }
  for (std::size_t i = 0; i < g.q.size(); ++i) {
    if (!(g.q[i] > 0)) {
      result = Problem(LineOf(file, i), "Q = " + ShortestText(g.q[i]) +
                                            " is not above 0 (the power model needs Q > 0; --model quadratic "
                                            "fits without it)");
      return false;
    }
  }
  return true;
}

bool WriteSvg(const std::string& path, const std::string& data_file, const std::string& svg, CommandResult& result) {
  std::error_code error;
  // Compares the files themselves, not their spelling, so another path or a link to the data is
  // caught. With `error` passed, a picture that does not exist yet gives false instead of an
  // exception.
  if (std::filesystem::equivalent(path, data_file, error)) {
    result = Problem(path, "is the observation file itself; it is never overwritten");
    return false;
  }
  std::string reason;
  if (!WriteWholeFile(path, svg, reason)) {
    result = Problem(path, "cannot write: " + reason);
    return false;
  }
  return true;
}

CommandResult Run(const Options& options) {
  Gaugings gaugings;
  LoadProblem problem;
  if (!LoadObservationFile(options.file, gaugings, problem)) {
    // A line of 0 means the problem belongs to no single line, and the file is named alone.
    const std::string where = options.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return Problem(where, problem.reason);
  }
  CommandResult result;
  RunResults results;
  results.file = options.file;
  // Borrowed: results must not outlive gaugings, a local of this function.
  results.gaugings = &gaugings;
  if (options.power) {
    // options.b must hold a value whenever options.power is set.
    if (!CheckPowerData(options.file, gaugings, *options.b, result)) return result;
    results.power = FitPower(gaugings.h, gaugings.q, *options.b);
  }
  if (options.quadratic) results.quadratic = FitQuadratic(gaugings.h, gaugings.q);
  if (options.table_step) {
    const auto [low, high] = std::minmax_element(gaugings.h.begin(), gaugings.h.end());
    // Counted before the table is built, so that a tiny step is refused without first filling
    // memory with rows.
    if (TableRowCount(*low, *high, *options.table_step) > kMaxTableRows) {
      return Usage("--table " + ShortestText(*options.table_step) + " gives more than 1000000 stages between " +
                   ShortestText(*low) + " and " + ShortestText(*high));
    }
    results.table_step = options.table_step;
    // A model that was not fitted is passed as null.
    results.table = RatingTable(*low, *high, *options.table_step, results.power ? &*results.power : nullptr,
                                results.quadratic ? &*results.quadratic : nullptr);
  }
  if (options.svg) {
    const std::optional<std::string> svg = DrawRatingCurve(options.file, gaugings, results.power, results.quadratic);
    if (!svg) {
      return Problem(*options.svg,
                     "cannot draw these values: a range or a residual passes the largest number a position can take");
    }
    // WriteSvg has already put its report in result.
    if (!WriteSvg(*options.svg, options.file, *svg, result)) return result;
  }
  result.out = FormatResults(results, options.format);
  return result;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& version) {
  const Parsed parsed = ParseArguments(arguments);
  switch (parsed.action) {
    case Parsed::Action::kHelp:
      return {kDone, UsageText(), {}};
    case Parsed::Action::kVersion:
      return {kDone, "qhfit-plot " + version + "\n", {}};
    case Parsed::Action::kUsageError:
      return Usage(parsed.error);
    case Parsed::Action::kRun:
      break;
  }
  return Run(parsed.options);
}

}  // namespace plot
