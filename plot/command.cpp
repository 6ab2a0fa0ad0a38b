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
#include "plot/run_analysis.h"
#include "plot/summary.h"
#include "plot/svg_plot.h"
#include "plot/whole_file.h"

namespace plot {

namespace {

// A file name or a reason may hold any byte; the report holds none raw.
CommandResult Problem(const std::string& where, const std::string& reason) {
  return {kProblem, {}, AsUtf8("qhfit-plot: " + where + ": " + reason) + "\n"};
}

CommandResult Usage(const std::string& error) {
  return {kUsage, {}, AsUtf8("qhfit-plot: " + error) + "\n" + UsageLine() + "\n"};
}

std::string LineOf(const std::string& file, int line) { return file + ":" + std::to_string(line); }

bool WriteSvg(const std::string& path, const std::string& data_file, const std::string& svg, CommandResult& result) {
  std::error_code error;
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
    const std::string where = options.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return Problem(where, problem.reason);
  }
  CommandResult result;
  RunResults results;
  results.file = options.file;
  results.gaugings = &gaugings;
  RunProblem unfit;
  if (!AnalyseRun(options, gaugings, results, unfit)) {
    if (unfit.usage) return Usage(unfit.reason);
    return Problem(unfit.line > 0 ? LineOf(options.file, unfit.line) : options.file, unfit.reason);
  }
  for (const std::string& warning : results.warnings) {
    result.err += AsUtf8("qhfit-plot: " + options.file + ": warning: " + warning) + "\n";
  }
  if (options.svg) {
    const std::optional<std::string> svg = DrawRatingCurve(options.file, gaugings, results.power, results.quadratic);
    if (!svg) {
      return Problem(*options.svg,
                     "cannot draw these values: a range or a residual passes the largest number a position can take");
    }
    CommandResult failed;
    if (!WriteSvg(*options.svg, options.file, *svg, failed)) return failed;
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
