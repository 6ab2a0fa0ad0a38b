#include "plot/command/command.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "plot/analysis/models.h"
#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/rating_periods.h"
#include "plot/analysis/rating_table.h"
#include "plot/analysis/run_analysis.h"
#include "plot/base/output_text.h"
#include "plot/base/portable_math.h"
#include "plot/base/parallel_for.h"
#include "plot/command/arguments.h"
#include "plot/command/joined_output.h"
#include "plot/command/output_files.h"
#include "plot/command/picture_names.h"
#include "plot/command/whole_file.h"
#include "plot/input/left_out.h"
#include "plot/input/station_file.h"
#include "plot/picture/picture_bands.h"
#include "plot/picture/svg_hydrograph.h"
#include "plot/picture/svg_periods.h"
#include "plot/picture/svg_plot.h"
#include "plot/rating/rating_file.h"
#include "plot/rating/rating_files.h"
#include "plot/rating/stage_record.h"
#include "plot/report/html_report.h"
#include "plot/report/report_periods.h"
#include "plot/report/report_station.h"
#include "plot/summary/summary.h"

namespace plot {

namespace {

// A file name or a reason may hold any byte; the report holds none raw.
CommandResult Problem(const std::string& where, const std::string& reason) {
  return {kProblem, {}, AsUtf8("qhfit-plot: " + where + ": " + reason) + "\n"};
}

// A failure of a FILE's reading names its line, when it has one.
CommandResult Problem(const std::string& file, const Failure& failure) {
  return Problem(file + (failure.line > 0 ? ":" + std::to_string(failure.line) : ""), failure.reason);
}

CommandResult Usage(const std::string& error) {
  return {kUsage, {}, AsUtf8("qhfit-plot: " + error) + "\n" + UsageLine() + "\n"};
}

std::string LineOf(const std::string& file, const Station& station, std::size_t gauging) {
  return file + ":" + std::to_string(GaugingLine(station, gauging));
}

// What a run needs to know of its files while it writes.
struct RunFiles {
  const std::vector<std::string>& files;
  FileIdentities identities;
  std::string version;  // the program's, for the rating file
};

// The picture or the page, whole or not at all; no FILE of the run is
// overwritten, not only the one drawn.
Expected<void> WriteOutput(const std::string& path, const std::string& file, const RunFiles& run_files,
                           const std::string& text, AtAStream at_a_stream) {
  if (const std::optional<std::size_t> same = run_files.identities.Find(path)) {
    const std::string& data_file = run_files.files[*same];
    return Failure{0, (data_file == file ? std::string("is the observation file itself")
                                         : "is the observation file " + data_file) +
                          "; it is never overwritten"};
  }
  if (Expected<void> written = WriteWholeFile(path, text, at_a_stream); !written) {
    return Failure{0, "cannot write: " + std::move(written).failure().reason};
  }
  return {};
}

// The rating of a FILE's run, with the digest of the FILE's bytes as they
// are once the FILE was read.
Expected<RatingFile> RatingFileOf(const std::string& file, const RunFiles& run_files, const RunResults& results) {
  Expected<std::string> digest = SourceDigest(file);
  if (!digest) return Failure{0, "cannot take the digest of " + Quoted(file) + ": " + digest.failure().reason};
  return RatingOf(results, *digest, run_files.version);
}

// The rating file of a FILE, whole or not at all.
Expected<void> WriteRating(const std::string& path, const std::string& file, const RunFiles& run_files,
                           const RatingFile& rating) {
  return WriteOutput(path, file, run_files, RatingJson(rating), AtAStream::kWriteInto);
}

// What the command line asks of the analysis.
AnalysisOptions AnalysisOptionsOf(const Options& options) {
  AnalysisOptions analysis;
  analysis.power = options.power;
  analysis.quadratic = options.quadratic;
  analysis.b = options.b;
  analysis.b_auto = options.b_auto;
  analysis.segments = options.segments;
  analysis.segments_auto = options.segments_auto;
  analysis.segment_candidates = options.html.has_value() && options.segments > 1;
  analysis.table_step = options.table_step;
  analysis.table_from = options.range_from ? options.range_from : options.table_from;
  analysis.table_to = options.range_to ? options.range_to : options.table_to;
  analysis.threads = options.threads;
  if (options.uncertainty_absolute) analysis.uncertainty = UncertaintyKind::kAbsolute;
  analysis.stage_error = options.stage_error;
  return analysis;
}

// What the command line asks of every picture.
PictureOptions PictureOptionsOf(const Options& options) {
  PictureOptions picture;
  picture.view = options.view;
  picture.residuals = options.residuals;
  picture.b_given = !options.b_auto;
  picture.threads = options.threads;
  return picture;
}

// A period's run kept for the picture and the page of all periods.
struct PeriodRun {
  RunResults results;
  bool done = false;
};

// One FILE's gaugings analysed, and every output of them: the warnings, the
// picture drawn and written, the FILE's part of the report page when there
// is one, and its summary.
// With `ratings` (a run a period) the rating is kept there for the FILE's
// file of every period rather than written; with `kept` the picture is not
// written and the results are kept there, their equations printed.
CommandResult AnalyseAndOutput(const Options& options, const RunFiles& run_files, const std::string& file,
                               const Station& station, std::vector<ReportStation>* report,
                               std::vector<RatingFile>* ratings = nullptr, PeriodRun* kept = nullptr) {
  const Gaugings& gaugings = station.gaugings;
  CommandResult result;
  RunResults results;
  results.file = file;
  results.gaugings = &gaugings;
  results.read = &station.read;
  if (!station.left_out.h.empty()) results.left_out = &station.left_out;
  if (station.read.date_column && station.dates.size() == gaugings.h.size()) {
    results.dates = &station.dates;
    if (station.left_out_dates.size() == station.left_out.h.size()) results.left_out_dates = &station.left_out_dates;
  }
  RunProblem unfit;
  const bool analysed = AnalyseRun(AnalysisOptionsOf(options), gaugings, results, unfit);
  if (!analysed && (unfit.usage || unfit.unfit_models.empty())) {
    if (unfit.usage) return Usage(unfit.reason);
    return Problem(unfit.gauging ? LineOf(file, station, *unfit.gauging) : file, unfit.reason);
  }
  if (station.read.period_undated > 0) {
    const std::size_t undated = station.read.period_undated;
    results.warnings.insert(results.warnings.begin(),
                            std::to_string(undated) + (undated == 1 ? " gauging" : " gaugings") +
                                " without a date left out of the fit by " +
                                (station.read.period_count > 0 ? "--periods" : "--period"));
  }
  const std::string period =
      station.read.period_count > 0 ? "period " + std::to_string(station.read.period_number) + ": " : "";
  for (const std::string& warning : results.warnings) {
    result.err += AsUtf8("qhfit-plot: " + file + ": warning: " + period + warning) + "\n";
  }
  // A model that gave no finite fit fails; the other, when there is one, stands.
  for (const std::string& reason : unfit.unfit_models) result.err += Problem(file, reason).err;
  if (!unfit.unfit_models.empty()) result.status = kProblem;
  if (!analysed) return result;
  // The reader's warnings went to standard error with their lines before
  // the fit; every other output has them first among the run's.
  std::vector<std::string> read_warnings;
  for (const ReadWarning& warning : station.warnings) {
    read_warnings.push_back("line " + std::to_string(warning.line) + ": " + warning.text);
  }
  results.warnings.insert(results.warnings.begin(), read_warnings.begin(), read_warnings.end());
  std::optional<std::string> picture = options.svg;
  if (options.svg_dir) picture = PicturePath(*options.svg_dir, file);
  if (kept) picture.reset();
  PictureOptions picture_options = PictureOptionsOf(options);
  if (options.table_step) {
    picture_options.stage_from = options.table_from.value_or(picture_options.stage_from);
    picture_options.stage_to = options.table_to.value_or(picture_options.stage_to);
  }
  if (options.range_from) {
    picture_options.stage_from = *options.range_from;
    picture_options.stage_to = *options.range_to;
    picture_options.bands_beyond = true;
  }
  if (results.power.not_fitted()) {
    // The reason's first clause: the rest is the summary's to explain.
    const std::string& reason = results.power.reason();
    picture_options.power_missing = reason.substr(0, reason.find(':'));
  }
  if (picture || report || kept) {
    AddPredictionBands(results, picture_options);
    PrintEquations(results, options.threads);
    // A period kept for the picture of all draws its own for its page alone.
    const Expected<std::string> svg =
        picture || report ? DrawRatingCurve(results, picture_options) : Expected<std::string>(std::string());
    if (!svg) return Problem(picture ? *picture : file, svg.failure());
    // A name typed with --svg may be a device or pipe to write into; a
    // name made inside --svg-dir is always a new file renamed into place.
    const AtAStream at_a_stream = options.svg_dir ? AtAStream::kReplace : AtAStream::kWriteInto;
    if (picture) {
      if (const Expected<void> written = WriteOutput(*picture, file, run_files, *svg, at_a_stream); !written) {
        CommandResult failed = Problem(*picture, written.failure());
        failed.err = result.err + failed.err;
        return failed;
      }
    }
    if (report) {
      ReportStation station_report = ReportStationOf(results, picture_options, *svg);
      for (const ReadLine& line : ReadLines(station.read)) station_report.read.push_back(line.label + ": " + line.text);
      report->push_back(std::move(station_report));
    }
  }
  if (options.rating_out) {
    Expected<RatingFile> rating = RatingFileOf(file, run_files, results);
    Expected<void> written = rating ? Expected<void>() : Expected<void>(std::move(rating).failure());
    if (rating && ratings) {
      ratings->push_back(std::move(*rating));
    } else if (rating) {
      written = WriteRating(*options.rating_out, file, run_files, *rating);
    }
    if (!written) {
      CommandResult failed = Problem(*options.rating_out, written.failure());
      result.err += failed.err;
      result.status = kProblem;
    }
  }
  result.out = FormatResults(results, options.format);
  if (kept) {
    kept->results = std::move(results);
    kept->done = true;
  }
  return result;
}

// The days where the rating of `station` shifts, found from its gaugings
// in time order (plot/analysis/rating_periods.h), b the one given or the
// whole archive's estimate; each cut the midnight of its period's first day.
Expected<RatingPeriods> FindPeriods(const Options& options, Station station, std::vector<std::int64_t>& cuts) {
  if (Expected<void> left = LeaveOut(station, options.exclude); !left) return std::move(left).failure();
  std::optional<double> b = options.b;
  if (!b) {
    AnalysisOptions whole = AnalysisOptionsOf(options);
    whole.quadratic = false;
    whole.segments = 1;
    whole.segments_auto = false;
    whole.table_step.reset();
    RunResults results;
    results.gaugings = &station.gaugings;
    RunProblem problem;
    if (!AnalyseRun(whole, station.gaugings, results, problem) || !results.power) {
      return Failure{0, "--periods auto needs b: " + (problem.reason.empty() ? results.power.reason() : problem.reason)};
    }
    b = results.power->b;
  }
  struct Dated {
    std::int64_t minutes;
    double x, y, h, q;
  };
  std::vector<Dated> dated;
  const Gaugings& g = station.gaugings;
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    if (station.dates[i] == kNoDate || !(g.q[i] > 0.0) || !(g.h[i] > *b)) continue;
    dated.push_back({station.dates[i], Log(g.h[i] - *b), Log(g.q[i]), g.h[i], g.q[i]});
  }
  std::stable_sort(dated.begin(), dated.end(), [](const Dated& p, const Dated& q) { return p.minutes < q.minutes; });
  constexpr std::int64_t kMinutesADay = 24 * 60;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> h;
  std::vector<double> q;
  std::vector<std::int64_t> days;
  for (const Dated& d : dated) {
    x.push_back(d.x);
    y.push_back(d.y);
    h.push_back(d.h);
    q.push_back(d.q);
    days.push_back(d.minutes / kMinutesADay - (d.minutes % kMinutesADay < 0 ? 1 : 0));
  }
  // Each period is fitted at its own b^, and so weighed.
  const OwnOffsetRss own_offset = [&](std::size_t from, std::size_t to) {
    const std::span<const double> hs(h.data() + from, to - from);
    const std::span<const double> qs(q.data() + from, to - from);
    const OffsetEstimate e = EstimateOffset(hs, qs);
    return e.state == OffsetState::kEstimated ? e.log_rss : std::numeric_limits<double>::infinity();
  };
  RatingPeriods found = FindRatingPeriods(x, y, days, options.b_auto, options.b_auto ? own_offset : nullptr);
  for (std::size_t k = 1; k < found.starts.size(); ++k) cuts.push_back(days[found.starts[k]] * kMinutesADay);
  return found;
}

// The picture of every period of a FILE's run, written, and its part of the
// report page: the summary, then each period's page. Nothing when a period
// has no fit, which its failure says.
CommandResult OutputPeriods(const Options& options, const RunFiles& run_files, const std::string& file,
                            const std::vector<DatePeriod>& periods, const std::optional<RatingPeriods>& found,
                            const std::vector<PeriodRun>& runs, std::vector<std::vector<ReportStation>>& pages,
                            const ReadReport& read_all, std::vector<ReportStation>* report) {
  std::vector<PeriodView> views;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (!runs[k].done) {
      return Problem(file, "no picture or page of the periods: period " + std::to_string(k + 1) + " has no fit");
    }
    const ReadReport& read = *runs[k].results.read;
    PeriodView view{&runs[k].results, periods[k], FittedFirstDateText(read), FittedLastDateText(read), std::nullopt};
    if (found && k > 0) view.support = found->support[k - 1];
    views.push_back(std::move(view));
  }
  const Expected<std::string> svg = DrawPeriods(views, PictureOptionsOf(options));
  std::optional<std::string> picture = options.svg;
  if (options.svg_dir) picture = PicturePath(*options.svg_dir, file);
  if (!svg) return Problem(picture ? *picture : file, svg.failure());
  if (picture) {
    const AtAStream at_a_stream = options.svg_dir ? AtAStream::kReplace : AtAStream::kWriteInto;
    if (const Expected<void> written = WriteOutput(*picture, file, run_files, *svg, at_a_stream); !written) {
      return Problem(*picture, written.failure());
    }
  }
  if (report) {
    // The criterion of every count of periods is the summary's; each page
    // names its station short, so that its picture and tables keep the paper.
    std::vector<std::string> read;
    for (const ReadLine& line : ReadLines(read_all)) read.push_back(line.label + ": " + line.text);
    std::vector<ReportStation> each;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      for (ReportStation& section : pages[k]) {
        section.title = (section.title.empty() ? std::string() : section.title + " \u00b7 ") + "period " +
                        std::to_string(k + 1) + " of " + std::to_string(pages.size()) + ", " + views[k].Dates();
        const auto bic = std::find_if(section.read.begin(), section.read.end(),
                                      [](const std::string& line) { return line.starts_with("periods BIC: "); });
        if (bic != section.read.end()) {
          read.push_back(std::move(*bic));
          section.read.erase(bic);
        }
        each.push_back(std::move(section));
      }
    }
    report->push_back(ReportPeriodsOf(views, *svg, std::move(each)));
    report->back().read = std::move(read);
  }
  return {};
}

// --periods: each period of a FILE fitted and output as a run of its own
// (its gaugings those --period would keep), one after the other, and one
// rating file of every period. Two periods and more have one picture, and
// a summary before their pages, of them all; one period is the run's own.
CommandResult RunPeriods(const Options& options, const RunFiles& run_files, const std::string& file,
                         const Station& station, std::vector<ReportStation>* report) {
  if (!station.read.date_column || station.dates.size() != station.gaugings.h.size()) {
    return Problem(file, "--periods needs a date column, and this file has none");
  }
  std::vector<std::int64_t> cuts = options.periods->days;
  std::optional<RatingPeriods> found;
  if (options.periods->automatic) {
    Expected<RatingPeriods> periods = FindPeriods(options, station, cuts);
    if (!periods) return Problem(file, periods.failure());
    found = std::move(*periods);
  }
  const std::vector<DatePeriod> periods = PeriodsOfCuts(cuts);
  CommandResult all;
  JoinedOutput out(options.format);
  std::vector<RatingFile> ratings;
  const bool together = periods.size() > 1 && (options.svg || options.svg_dir || report);
  // The periods' stations outlive their runs, whose results point into them.
  std::vector<Station> stations(together ? periods.size() : 1);
  std::vector<PeriodRun> runs(together ? periods.size() : 0);
  std::vector<std::vector<ReportStation>> pages(periods.size());
  for (std::size_t k = 0; k < periods.size(); ++k) {
    Station& one = stations[together ? k : 0];
    one = station;
    Expected<void> kept = MarkOutsidePeriod(one, periods[k]);
    ReadReport& read = one.read;
    read.period_number = k + 1;
    read.period_count = periods.size();
    if (found) {
      if (k > 0) read.period_support = found->support[k - 1];
      if (k == 0) {
        read.period_bic = found->bic;
        read.period_margin = kPeriodBicMargin;
        read.period_minimum = found->minimum;
      }
    }
    if (kept) kept = LeaveOut(one, options.exclude);
    std::vector<ReportStation>* page = together ? (report ? &pages[k] : nullptr) : report;
    CommandResult result =
        kept ? AnalyseAndOutput(options, run_files, file, one, page, &ratings, together ? &runs[k] : nullptr)
             : Problem(file, Failure{0, "period " + std::to_string(k + 1) + ": " + std::move(kept).failure().reason});
    if (result.status == kUsage) return result;
    all.status = std::max(all.status, result.status);
    all.err += result.err;
    if (!result.out.empty()) out.Add(std::move(result.out));
  }
  // The rating file holds every period or is not written.
  if (options.rating_out && all.status == kDone && !ratings.empty()) {
    RatingFile rating = std::move(ratings[0]);
    for (std::size_t k = 1; k < ratings.size(); ++k) {
      rating.gaugings += ratings[k].gaugings;
      rating.periods.push_back(std::move(ratings[k].periods[0]));
    }
    if (const Expected<void> written = WriteRating(*options.rating_out, file, run_files, rating); !written) {
      all.err += Problem(*options.rating_out, written.failure()).err;
      all.status = kProblem;
    }
  }
  if (together && all.status != kUsage) {
    const CommandResult drawn =
        OutputPeriods(options, run_files, file, periods, found, runs, pages, station.read, report);
    all.status = std::max(all.status, drawn.status);
    all.err += drawn.err;
  }
  all.out = out.Take();
  return all;
}

// One FILE from its reading to its results; `err` keeps the reader's
// warnings also when the FILE then fails.
CommandResult RunFile(const Options& options, const RunFiles& run_files, const std::string& file,
                      std::vector<ReportStation>* report) {
  StationSettings settings;
  // Columns are chosen only in a table: naming them says the files are tables.
  settings.table = options.csv || options.columns.has_value();
  settings.table_settings.columns = options.columns;
  settings.table_settings.encoding = options.encoding;
  settings.threads = options.threads;
  Station station;
  Expected<void> loaded = LoadStation(file, settings, station);
  if (loaded && options.period) loaded = MarkOutsidePeriod(station, *options.period);
  if (loaded && !options.periods) loaded = LeaveOut(station, options.exclude);
  std::string warnings;
  for (const ReadWarning& warning : station.warnings) {
    warnings +=
        AsUtf8("qhfit-plot: " + file + ":" + std::to_string(warning.line) + ": warning: " + warning.text) + "\n";
  }
  CommandResult result = !loaded           ? Problem(file, loaded.failure())
                         : options.periods ? RunPeriods(options, run_files, file, station, report)
                                           : AnalyseAndOutput(options, run_files, file, station, report);
  result.err = warnings + result.err;
  return result;
}

// Fails on the report page written over a picture of the same run, or on
// --svg and --html naming one file in two spellings: the one would replace
// the other.
Expected<void> DistinctOutputs(const Options& options) {
  if (options.rating_out) {
    const OutputFile rating = OutputFileOf(*options.rating_out);
    for (const auto& [name, other] : {std::pair("--svg", options.svg), std::pair("--html", options.html)}) {
      if (other && OutputFileOf(*other) == rating) {
        return Failure{0, std::string(name) + " " + Quoted(*other) + " and --rating-out " +
                              Quoted(*options.rating_out) + " name the same file"};
      }
    }
  }
  if (!options.html) return {};
  const OutputFile page = OutputFileOf(*options.html);
  if (options.svg && OutputFileOf(*options.svg) == page) {
    return Failure{0, "--svg " + Quoted(*options.svg) + " and --html " + Quoted(*options.html) + " name the same file"};
  }
  if (options.svg_dir) {
    for (const std::string& file : options.files) {
      const std::string picture = PicturePath(*options.svg_dir, file);
      if (OutputFileOf(picture) == page) {
        return Failure{0, "--html " + Quoted(*options.html) + " is the picture " + Quoted(picture) + " of " +
                              Quoted(file) + " in --svg-dir"};
      }
    }
  }
  return {};
}

// Each FILE on its own: one that fails is reported and the others go on;
// the status is the worst of theirs.
CommandResult Run(const Options& options, const std::string& version) {
  if (const Expected<void> distinct = DistinctOutputs(options); !distinct) return Usage(distinct.failure().reason);
  if (options.svg_dir) {
    std::error_code error;
    std::filesystem::create_directories(*options.svg_dir, error);
    if (error) return Problem(*options.svg_dir, "cannot make the folder: " + error.message());
  }
  // The FILEs on up to `threads` threads, the threads shared out among
  // them and bounded by one budget however the steps of a FILE nest; each
  // FILE's results wait for the ones before, so that every byte comes in
  // the order of a run on one thread.
  const ThreadBudget budget(options.threads);
  const std::size_t files = options.files.size();
  Options each = options;
  each.threads = static_cast<unsigned>(std::max<std::size_t>(1, options.threads / std::max<std::size_t>(1, files)));
  const RunFiles run_files{options.files, FileIdentities(options.files), version};
  std::vector<CommandResult> results(files);
  std::vector<std::vector<ReportStation>> reports(files);
  RunParts(files, [&](std::size_t i) {
    // The memory of one FILE's work is free again once it has failed: the
    // others are done all the same.
    try {
      results[i] = RunFile(each, run_files, options.files[i], options.html ? &reports[i] : nullptr);
    } catch (const std::bad_alloc&) {
      reports[i].clear();
      results[i] = Problem(options.files[i], "out of memory");
    }
  });
  CommandResult all;
  JoinedOutput out(options.format);
  std::vector<ReportStation> report;
  for (std::size_t i = 0; i < files; ++i) {
    CommandResult& one = results[i];
    all.status = std::max(all.status, one.status);
    all.err += one.err;
    // A FILE that failed has no results; one with a model that failed has the other's.
    if (!one.out.empty()) out.Add(std::move(one.out));
    for (ReportStation& station : reports[i]) report.push_back(std::move(station));
  }
  // The page holds the FILEs that were done; those that failed are reported.
  if (options.html && !report.empty()) {
    const std::string heading = std::to_string(report.size()) + " stations";
    const Expected<void> written =
        WriteOutput(*options.html, "", run_files, HtmlReport(heading, report), AtAStream::kWriteInto);
    if (!written) {
      const CommandResult failed = Problem(*options.html, written.failure());
      all.status = std::max(all.status, failed.status);
      all.err += failed.err;
    }
  }
  all.out = out.Take();
  return all;
}

// The rows written so far stand; the failure after them is reported.
CommandResult Failed(CommandResult result, const CommandResult& problem) {
  result.status = problem.status;
  result.err += problem.err;
  return result;
}

// --rating R.json --apply STAGES: the rating read whole (it is small), the
// stage record streamed through it.
CommandResult Apply(const Options& options, const std::function<Expected<void>(std::string_view)>& stream) {
  const std::string& path = *options.rating;
  const Expected<RatingFile> rating = LoadRating(path);
  if (!rating) return Problem(path, rating.failure());
  const Expected<RatingByDate> applied = RatingByDate::Of(*rating);
  if (!applied) return Problem(path, applied.failure());
  StageRecordOptions record_options{options.daily, options.threads, rating->q_unit};
  // The picture is refused before any row goes out, not after.
  std::optional<svg::HydrographRecord> hydrograph;
  if (options.hydrograph) {
    const FileIdentities inputs({*options.rating, *options.apply});
    if (const std::optional<std::size_t> same = inputs.Find(*options.hydrograph)) {
      return Problem(*options.hydrograph, std::string("is the ") + (*same == 0 ? "rating file" : "stage record") +
                                              " read; it is never overwritten");
    }
    hydrograph.emplace();
    record_options.rows = [&](const RecordRow& row) { hydrograph->Add(row); };
  }
  const ThreadBudget budget(options.threads);
  Expected<std::unique_ptr<ByteSource>> stages = OpenByteSource(*options.apply);
  if (!stages) return Problem(*options.apply, stages.failure());
  CommandResult result;
  const OutputSink sink = [&](std::string_view piece) -> Expected<void> {
    if (stream) return stream(piece);
    result.out.append(piece);
    return {};
  };
  if (const Expected<void> done = ApplyToStageRecord(**stages, *applied, record_options, sink); !done) {
    result.status = kProblem;
    result.err = Problem(*options.apply, done.failure()).err;
    return result;
  }
  if (hydrograph) {
    const Expected<std::string> svg =
        svg::DrawHydrograph(*hydrograph, {rating->title.empty() ? rating->source_file : rating->title, rating->q_unit});
    if (!svg) return Failed(std::move(result), Problem(*options.hydrograph, svg.failure()));
    if (Expected<void> written = WriteWholeFile(*options.hydrograph, *svg, AtAStream::kWriteInto); !written) {
      return Failed(std::move(result), Problem(*options.hydrograph, "cannot write: " + written.failure().reason));
    }
  }
  return result;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& version,
                         const std::function<Expected<void>(std::string_view)>& stream) {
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
  if (parsed.options.apply) return Apply(parsed.options, stream);
  return Run(parsed.options, version);
}

}  // namespace plot
