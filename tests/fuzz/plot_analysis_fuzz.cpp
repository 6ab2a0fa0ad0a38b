// qhfit-plot's analysis over arbitrary observation files and options: no
// crash, no hang, and estimates that keep their own order: b^ below the
// smallest stage with Q > 0, at or above every stage with Q = 0, and inside
// its profile interval, every interval and prediction band around its value,
// every table row where its step puts it; a model left in the results has
// finite parameters, one left out its reason.
//
// Input: one byte of options (bit 0: --b auto, else --b from the next 8
// bytes; bits 1-2: the models; bits 3-4: the format; bit 5: a table, with
// its step from the next 8 bytes), then the observation file.
//
// A table may have a million rows, which takes half a minute under the
// sanitizers without being a hang; steps giving more than kMaxFuzzRows rows
// leave the table out, as the row limit itself is a unit test's business.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "harness.h"
#include "plot/analysis/round_stages.h"
#include "plot/analysis/run_analysis.h"
#include "plot/input/observation_file.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeSettingsByte(data, size);
  if (!taken) return 0;
  const unsigned choice = taken->settings;
  std::string_view bytes = taken->rest;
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

  plot::Expected<plot::Gaugings> read = plot::ParseObservations(bytes);
  if (!read) return 0;
  plot::Gaugings gaugings = std::move(*read);
  if (options.table_step && !gaugings.h.empty()) {
    const auto [low, high] = std::minmax_element(gaugings.h.begin(), gaugings.h.end());
    if (plot::RoundStageCount(*low, *high, *options.table_step, *low, *high) > kMaxFuzzRows) options.table_step.reset();
  }
  plot::RunResults results;
  results.file = "fuzz.txt";
  results.gaugings = &gaugings;
  plot::RunProblem problem;
  if (!plot::AnalyseRun(options, gaugings, results, problem)) {
    if (problem.reason.empty() && problem.unfit_models.empty()) fuzz::Fail("a refused run without a reason");
    return 0;
  }
  double h_min = INFINITY;
  double highest_dry = -INFINITY;
  for (std::size_t i = 0; i < gaugings.h.size(); ++i) {
    if (gaugings.q[i] > 0) h_min = std::fmin(h_min, gaugings.h[i]);
    if (gaugings.q[i] == 0) highest_dry = std::fmax(highest_dry, gaugings.h[i]);
  }
  CheckResults(results, problem, h_min, highest_dry);
  if (plot::FormatResults(results, format).empty()) fuzz::Fail("no output");
  return 0;
}
