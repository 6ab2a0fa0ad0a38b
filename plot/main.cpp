// qhfit-plot: the fits of qhfit without the dialogue, for batch use and
// pictures. Exit status 0 done, 1 a problem with the data or a file, 2 a bad
// command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plot/arguments.h"
#include "plot/joined_output.h"
#include "plot/models.h"
#include "plot/output_text.h"
#include "plot/picture_names.h"
#include "plot/rating_table.h"
#include "plot/station_file.h"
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

std::string LineOf(const std::string& file, const plot::Station& station, std::size_t gauging) {
  return file + ":" + std::to_string(station.lines[gauging]);
}

// The power model is fitted through ln(H - b) and ln Q: say which gauging
// rules it out instead of printing NaN.
bool CheckPowerData(const std::string& file, const plot::Station& station, double b, int& status) {
  const plot::Gaugings& g = station.gaugings;
  const auto lowest = std::min_element(g.h.begin(), g.h.end());
  if (!(b < *lowest)) {
    status =
        Problem(LineOf(file, station, static_cast<std::size_t>(lowest - g.h.begin())),
                "b = " + plot::ShortestText(b) + " is not below the smallest stage H = " + plot::ShortestText(*lowest) +
                    " (the power model needs H - b > 0)");
    return false;
  }
  for (std::size_t i = 0; i < g.q.size(); ++i) {
    if (!(g.q[i] > 0)) {
      status = Problem(LineOf(file, station, i),
                       "Q = " + plot::ShortestText(g.q[i]) +
                           " is not above 0 (the power model needs Q > 0; --model quadratic fits without it)");
      return false;
    }
  }
  return true;
}

// Written whole or not at all: the picture is built in memory first.
// No FILE of the run is overwritten, not only the one drawn.
bool WriteSvg(const std::string& path, const std::string& file, const std::vector<std::string>& files,
              const std::string& svg, int& status) {
  for (const std::string& data_file : files) {
    std::error_code error;
    if (std::filesystem::equivalent(path, data_file, error)) {
      status = Problem(path, (data_file == file ? std::string("is the observation file itself")
                                                : "is the observation file " + data_file) +
                                 "; it is never overwritten");
      return false;
    }
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    status = Problem(path, std::string("cannot write: ") + std::strerror(errno));
    return false;
  }
  const bool written = Write(out, svg);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    status = Problem(path, "cannot write: the disk refused the data");
    return false;
  }
  return true;
}

// One FILE from its reading to its results, which are added to `out`.
int RunFile(const plot::Options& options, const std::string& file, plot::JoinedOutput& out) {
  plot::StationSettings settings;
  // Columns are chosen only in a table: naming them says the files are tables.
  settings.table = options.csv || options.columns.has_value();
  settings.table_settings.columns = options.columns;
  settings.table_settings.encoding = options.encoding;
  plot::Station station;
  plot::LoadProblem problem;
  const bool loaded = plot::LoadStation(file, settings, station, problem);
  // What the reader noticed, also when it went on to fail.
  for (const plot::LoadProblem& warning : station.warnings) {
    Write(stderr,
          plot::AsUtf8("qhfit-plot: " + file + ":" + std::to_string(warning.line) + ": warning: " + warning.reason) +
              "\n");
  }
  if (!loaded) {
    const std::string where = file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "");
    return Problem(where, problem.reason);
  }
  const plot::Gaugings& gaugings = station.gaugings;
  int status = kDone;
  plot::RunResults results;
  results.file = file;
  results.gaugings = &gaugings;
  if (options.power) {
    if (!CheckPowerData(file, station, *options.b, status)) return status;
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
  std::optional<std::string> picture = options.svg;
  if (options.svg_dir) picture = plot::PicturePath(*options.svg_dir, file);
  if (picture) {
    const std::string svg = plot::DrawRatingCurve(file, gaugings, results.power, results.quadratic);
    if (!WriteSvg(*picture, file, options.files, svg, status)) return status;
  }
  out.Add(plot::FormatResults(results, options.format));
  return kDone;
}

// Each FILE on its own: one that fails is reported and the others go on.
int Run(const plot::Options& options) {
  if (options.svg_dir) {
    std::error_code error;
    std::filesystem::create_directories(*options.svg_dir, error);
    if (error) return Problem(*options.svg_dir, "cannot make the folder: " + error.message());
  }
  plot::JoinedOutput out(options.format);
  int status = kDone;
  for (const std::string& file : options.files) status = std::max(status, RunFile(options, file, out));
  if (!Write(stdout, out.text())) return kProblem;
  return status;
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
