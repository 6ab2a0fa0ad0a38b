// qhfit-plot's analysis over arbitrary observation files and options: no
// crash, no hang, and estimates that keep their own order: b^ below the
// smallest stage with Q > 0, at or above every stage with Q = 0, and inside
// its profile interval, every interval and prediction band around its value,
// every table row where its step puts it; a model left in the results has
// finite parameters, one left out its reason.
//
// Input: one byte of options (bit 0: --b auto, else --b from the next 8
// bytes; bits 1-2: the models; bits 3-4: the format; bit 5: a table, with
// its step from the next 8 bytes; bit 6: a second byte of options follows),
// then the observation file.
//
// The second byte: bits 0-1 the segments (1, 2, 3, auto); bit 2: the file
// read as a station whose first three fields are H, Q and U (else as the
// command reads any file), bit 3 the U column absolute; bit 4: gaugings left
// out, gauging i when bit i % 8 of the next byte is set. With segments, the
// breakpoints lie strictly inside the flowing stages and their own
// intervals, in order, Q continuous across each; with auto, the candidate
// chosen is the simplest within the margin of the least BIC; a weighted fit's
// remnant error is finite and not negative; and gaugings left out are left
// out whatever their values: changing them changes no byte of the output.
//
// A table may have a million rows, which takes half a minute under the
// sanitizers without being a hang; steps giving more than kMaxFuzzRows rows
// leave the table out, as the row limit itself is a unit test's business.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fit/agreement_measures.h"
#include "harness.h"
#include "plot/analysis/round_stages.h"
#include "plot/analysis/run_analysis.h"
#include "plot/input/left_out.h"
#include "plot/input/observation_file.h"
#include "plot/input/station_file.h"
#include "plot/input/table_file.h"
#include "plot/summary/summary.h"

namespace {

constexpr double kMaxFuzzRows = 5000;

double TakeDouble(std::string_view& bytes) {
  double value = 0.0;
  if (bytes.size() < sizeof value) return value;
  std::memcpy(&value, bytes.data(), sizeof value);
  bytes.remove_prefix(sizeof value);
  return value;
}

// a <= b allowing for NaN (no figure) on either side.
bool InOrder(double a, double b) { return std::isnan(a) || std::isnan(b) || a <= b; }

void CheckResults(const plot::RunResults& r, const plot::RunProblem& problem, double h_min, double highest_dry) {
  const bool power_finite = !r.power || (std::isfinite(r.power->a) && std::isfinite(r.power->m));
  const bool quadratic_finite = !r.quadratic || (std::isfinite(r.quadratic->a0) && std::isfinite(r.quadratic->a1) &&
                                                 std::isfinite(r.quadratic->a2));
  if (!power_finite || !quadratic_finite) fuzz::Fail("a model without a finite fit is in the results");
  for (const std::string& reason : problem.unfit_models) {
    if (reason.empty()) fuzz::Fail("a model left out without a reason");
  }
  if (r.offset && r.offset->state == plot::OffsetState::kEstimated) {
    if (!(r.offset->b < h_min)) fuzz::Fail("b^ is not below the smallest stage with flow");
    if (r.offset->b < highest_dry) fuzz::Fail("b^ is below a stage with no flow");
    if (r.offset->has_interval && !(r.offset->lower <= r.offset->b && r.offset->b <= r.offset->upper)) {
      fuzz::Fail("b^ is outside its profile interval");
    }
  }
  if (r.power_uncertainty) {
    const plot::PowerUncertainty& u = *r.power_uncertainty;
    for (const plot::Estimate* e : {&u.ln_a, &u.m}) {
      if (!InOrder(e->lower, e->value) || !InOrder(e->value, e->upper)) fuzz::Fail("a power interval misses its value");
    }
  }
  for (const plot::TableRow& row : r.table) {
    for (const auto* q : {&row.power, &row.quadratic}) {
      if (*q && (!InOrder((*q)->lower, (*q)->q) || !InOrder((*q)->q, (*q)->upper))) {
        fuzz::Fail("a prediction band misses its Q");
      }
    }
  }
}

void BoundTable(plot::AnalysisOptions& options, const plot::Gaugings& gaugings) {
  if (!options.table_step || gaugings.h.empty()) return;
  const auto [low, high] = std::minmax_element(gaugings.h.begin(), gaugings.h.end());
  if (plot::RoundStageCount(*low, *high, *options.table_step, *low, *high) > kMaxFuzzRows) options.table_step.reset();
}

// The breakpoints of a segmented fit: inside the flowing stages, each in
// its interval and above the one before; Q the same from both sides.
void CheckSegments(const plot::SegmentedPower& fit, double h_min, double h_max) {
  if (fit.segments < 2) return;
  const double b = fit.b.value;
  for (int j = 0; j + 1 < fit.segments; ++j) {
    const plot::Breakpoint& x = fit.breakpoint[j];
    if (!(h_min < x.value && x.value < h_max)) fuzz::Fail("a breakpoint outside the stages");
    if (!(x.lower <= x.value && x.value <= x.upper)) fuzz::Fail("a breakpoint outside its interval");
    if (j > 0 && !(fit.breakpoint[j - 1].value < x.value)) fuzz::Fail("breakpoints out of order");
    const plot::Segment& below = fit.segment[j];
    const plot::Segment& above = fit.segment[j + 1];
    const double q_below = fit::fitted_power_law(x.value, below.a.value, b, below.m.value);
    const double q_above = fit::fitted_power_law(x.value, above.a.value, b, above.m.value);
    // Beyond doubles on either side (a huge exponent) there is nothing to compare.
    if (!std::isnormal(q_below) || !std::isnormal(q_above)) continue;
    if (std::fabs(q_below - q_above) > 1e-9 * std::fmax(q_below, q_above)) fuzz::Fail("Q jumps at a breakpoint");
  }
}

// The candidate chosen: fitted, within the margin of the least BIC, and no
// other within it with fewer parameters or as few and earlier in the list.
void CheckChoice(const plot::ModelChoice& choice, const plot::RunResults& r) {
  double least = INFINITY;
  for (const plot::Criterion& c : choice.candidates) {
    if (c.fitted) least = std::fmin(least, c.bic);
  }
  if (choice.chosen < 0) {
    if (least < INFINITY) fuzz::Fail("no candidate chosen among fitted ones");
    return;
  }
  const plot::Criterion& chosen = choice.candidates[choice.chosen];
  if (!chosen.fitted || !(chosen.bic <= least + plot::kBicMargin))
    fuzz::Fail("the chosen candidate is not in the margin");
  for (int k = 0; k < static_cast<int>(choice.candidates.size()); ++k) {
    const plot::Criterion& c = choice.candidates[k];
    if (!c.fitted || !(c.bic <= least + plot::kBicMargin)) continue;
    if (c.parameters < chosen.parameters || (c.parameters == chosen.parameters && k < choice.chosen)) {
      fuzz::Fail("a simpler candidate in the margin was passed over");
    }
  }
  const bool power_chosen = chosen.model != plot::CandidateModel::kQuadratic;
  if (power_chosen != r.segmented.has_value() ||
      (power_chosen && r.segmented->segments != static_cast<int>(chosen.model) + 1)) {
    fuzz::Fail("the fit kept is not the candidate chosen");
  }
}

// The run's output, or nothing when it is refused.
std::optional<std::string> Analyse(const plot::AnalysisOptions& options, const plot::Gaugings& gaugings,
                                   plot::Format format, bool check) {
  plot::RunResults results;
  results.file = "fuzz.txt";
  results.gaugings = &gaugings;
  plot::RunProblem problem;
  if (!plot::AnalyseRun(options, gaugings, results, problem)) {
    if (problem.reason.empty() && problem.unfit_models.empty()) fuzz::Fail("a refused run without a reason");
    return std::nullopt;
  }
  if (check) {
    double h_min = INFINITY;
    double h_max = -INFINITY;
    double highest_dry = -INFINITY;
    for (std::size_t i = 0; i < gaugings.h.size(); ++i) {
      if (gaugings.q[i] > 0) h_min = std::fmin(h_min, gaugings.h[i]);
      if (gaugings.q[i] > 0) h_max = std::fmax(h_max, gaugings.h[i]);
      if (gaugings.q[i] == 0) highest_dry = std::fmax(highest_dry, gaugings.h[i]);
    }
    CheckResults(results, problem, h_min, highest_dry);
    if (results.segmented) CheckSegments(*results.segmented, h_min, h_max);
    if (results.model_choice) CheckChoice(*results.model_choice, results);
    if (results.weighted_power) {
      const double sigma = results.weighted_power->sigma_remnant;
      if (!(std::isfinite(sigma) && sigma >= 0)) fuzz::Fail("a weighted fit's remnant error is negative or not finite");
    }
  }
  std::string out = plot::FormatResults(results, format);
  if (out.empty()) fuzz::Fail("no output");
  return out;
}

// The second byte's run: the file read as the command reads it, some
// gaugings left out; the same run again with the left-out gaugings' values
// changed must give the same bytes.
void RunStation(plot::AnalysisOptions& options, plot::Format format, unsigned more, std::string_view bytes) {
  constexpr int kSegmentsAuto = 3;
  const int segments = static_cast<int>(more & 3);
  options.segments_auto = segments == kSegmentsAuto;
  if (!options.segments_auto) options.segments = segments + 1;
  plot::StationSettings settings;
  if (more & 4) {
    settings.table = true;
    settings.table_settings.columns = *plot::ParseColumns("1,2,3");
    if (more & 8) options.uncertainty = plot::UncertaintyKind::kAbsolute;
  }
  unsigned mask = 0;
  if (more & 16) {
    if (bytes.empty()) return;
    mask = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
  }
  plot::Station station;
  if (!plot::ParseStation(bytes, settings, station)) return;
  std::vector<plot::LineRange> exclude;
  std::vector<std::size_t> excluded;
  for (std::size_t i = 0; i < station.gaugings.h.size(); ++i) {
    if (!(mask >> (i % 8) & 1)) continue;
    const int line = plot::GaugingLine(station, i);
    exclude.push_back({line, line});
    excluded.push_back(i);
  }
  plot::Station changed = station;
  for (const std::size_t i : excluded) {
    plot::Gaugings& g = changed.gaugings;
    g.h[i] = g.h[i] * 3 + 7;
    g.q[i] = -g.q[i] - 1;
    if (!g.u.empty()) g.u[i] = g.u[i] + 50;
  }
  if (!plot::LeaveOut(station, exclude)) return;
  BoundTable(options, station.gaugings);
  const std::optional<std::string> out = Analyse(options, station.gaugings, format, true);
  if (excluded.empty()) return;
  if (!plot::LeaveOut(changed, exclude)) fuzz::Fail("leaving out fails on other values of the same lines");
  if (Analyse(options, changed.gaugings, format, false) != out) fuzz::Fail("a gauging left out changes the output");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeSettingsByte(data, size);
  if (!taken) return 0;
  const unsigned choice = taken->settings;
  std::string_view bytes = taken->rest;
  unsigned more = 0;
  if (choice & 64) {
    if (bytes.empty()) return 0;
    more = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
  }
  plot::AnalysisOptions options;
  options.b_auto = (choice & 1) != 0;
  if (!options.b_auto) options.b = TakeDouble(bytes);
  options.power = (choice & 6) != 2;
  options.quadratic = (choice & 6) != 4;
  const auto format = static_cast<plot::Format>(((choice >> 3) & 3) % 3);
  if (choice & 32) {
    const double step = std::fabs(TakeDouble(bytes));
    if (step > 0 && std::isfinite(step)) options.table_step = step;
  }
  if (options.power && options.b && !std::isfinite(*options.b)) return 0;
  if (choice & 64) {
    RunStation(options, format, more, bytes);
    return 0;
  }

  plot::Expected<plot::Gaugings> read = plot::ParseObservations(bytes);
  if (!read) return 0;
  plot::Gaugings gaugings = std::move(*read);
  BoundTable(options, gaugings);
  Analyse(options, gaugings, format, true);
  return 0;
}
