// qhfit-plot: the fits of qhfit without the dialogue, for batch use and
// pictures. Exit status 0 done, 1 a problem with the data or a file, 2 a bad
// command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/arguments.h"
#include "plot/html_report.h"
#include "plot/models.h"
#include "plot/observation_file.h"
#include "plot/output_text.h"
#include "plot/rating_table.h"
#include "plot/report_station.h"
#include "plot/summary.h"
#include "plot/svg_plot.h"
#include "textio/os/platform.h"

#ifndef QHFIT_VERSION
#define QHFIT_VERSION "unknown"
#endif

namespace {

constexpr int kDone = 0;
constexpr int kProblem = 1;
constexpr int kUsage = 2;

// The whole text of a stream in one write.
bool Write(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

int Problem(const std::string& where, const std::string& reason) {
  Write(stderr, "qhfit-plot: " + where + ": " + reason + "\n");
  return kProblem;
}

// The power model is fitted through ln(H - b) and ln Q: say which gauging
// rules it out instead of printing NaN.
bool CheckPowerData(const std::string& file, const plot::Gaugings& g, double b, int& status) {
  const auto lowest = std::min_element(g.h.begin(), g.h.end());
  if (!(b < *lowest)) {
    status =
        Problem(file + ":" + std::to_string(plot::LineOfGauging(lowest - g.h.begin())),
                "b = " + plot::ShortestText(b) + " is not below the smallest stage H = " + plot::ShortestText(*lowest) +
                    " (the power model needs H - b > 0)");
    return false;
  }
  for (std::size_t i = 0; i < g.q.size(); ++i) {
    if (!(g.q[i] > 0)) {
      status = Problem(file + ":" + std::to_string(plot::LineOfGauging(i)),
                       "Q = " + plot::ShortestText(g.q[i]) +
                           " is not above 0 (the power model needs Q > 0; --model quadratic fits without it)");
      return false;
    }
  }
  return true;
}

// Written whole or not at all: the picture or page is built in memory first.
bool WriteOutput(const std::string& path, const std::string& data_file, const std::string& text, int& status) {
  std::error_code error;
  if (std::filesystem::equivalent(path, data_file, error)) {
    status = Problem(path, "is the observation file itself; it is never overwritten");
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    status = Problem(path, std::string("cannot write: ") + std::strerror(errno));
    return false;
  }
  const bool written = Write(out, text);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    status = Problem(path, "cannot write: the disk refused the data");
    return false;
  }
  return true;
}

int Run(const plot::Options& options) {
  plot::Gaugings gaugings;
  plot::LoadProblem problem;
  if (!plot::LoadObservationFile(options.file, gaugings, problem)) {
    const std::string where = options.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return Problem(where, problem.reason);
  }
  int status = kDone;
  plot::RunResults results;
  results.file = options.file;
  results.gaugings = &gaugings;
  if (options.power) {
    if (!CheckPowerData(options.file, gaugings, *options.b, status)) return status;
    results.power = plot::FitPower(gaugings.h, gaugings.q, *options.b);
  }
  if (options.quadratic) results.quadratic = plot::FitQuadratic(gaugings.h, gaugings.q);
  if (options.table_step) {
    const auto [low, high] = std::minmax_element(gaugings.h.begin(), gaugings.h.end());
    if (plot::TableRowCount(*low, *high, *options.table_step) > plot::kMaxTableRows) {
      Write(stderr, "qhfit-plot: --table " + plot::ShortestText(*options.table_step) +
                        " gives more than 1000000 stages between " + plot::ShortestText(*low) + " and " +
                        plot::ShortestText(*high) + "\n" + plot::UsageLine() + "\n");
      return kUsage;
    }
    results.table_step = options.table_step;
    results.table = plot::RatingTable(*low, *high, *options.table_step, results.power ? &*results.power : nullptr,
                                      results.quadratic ? &*results.quadratic : nullptr);
  }
  plot::PictureOptions picture;
  picture.view = options.view;
  picture.residuals = options.residuals;
  if (options.svg || options.html) {
    const std::string svg = plot::DrawRatingCurve(options.file, gaugings, results.power, results.quadratic, picture);
    if (options.svg && !WriteOutput(*options.svg, options.file, svg, status)) return status;
    if (options.html) {
      const std::string page = plot::HtmlReport("qhfit-plot report", {plot::StationReport(results, picture, svg)});
      if (!WriteOutput(*options.html, options.file, page, status)) return status;
    }
  }
  if (!Write(stdout, plot::FormatResults(results, options.format))) return kProblem;
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  textio::os::SetFloatingPointMode();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const plot::Parsed parsed = plot::ParseArguments(arguments);
  switch (parsed.action) {
    case plot::Parsed::Action::kHelp:
      return Write(stdout, plot::UsageText()) ? kDone : kProblem;
    case plot::Parsed::Action::kVersion:
      return Write(stdout, std::string("qhfit-plot ") + QHFIT_VERSION + "\n") ? kDone : kProblem;
    case plot::Parsed::Action::kUsageError:
      Write(stderr, "qhfit-plot: " + parsed.error + "\n" + plot::UsageLine() + "\n");
      return kUsage;
    case plot::Parsed::Action::kRun:
      break;
  }
  return Run(parsed.options);
}
