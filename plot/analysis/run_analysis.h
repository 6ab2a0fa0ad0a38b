// One run's fits and everything derived from them: b estimated where asked,
// the parameters' uncertainty, the warnings, the rating table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/run_results.h"
#include "plot/analysis/weighted_power.h"
#include "plot/input/observation_file.h"

namespace plot {

// What a run asks of the analysis, from the command line or a caller of its
// own: the models, b given or estimated, the rating table's stages.
struct AnalysisOptions {
  bool power = true;
  bool quadratic = true;
  std::optional<double> b;
  bool b_auto = false;         // b estimated from the gaugings
  int segments = 1;            // above 1: the power law in that many segments too
  bool segments_auto = false;  // 1 to 3 segments and the quadratic compared, the one chosen fitted
  std::optional<double> table_step;
  std::optional<double> table_from;  // none: the smallest stage
  std::optional<double> table_to;    // none: the largest stage
  unsigned threads = 1;
  // --uncertainty: how a table's U column reads (percent of Q, or Q's unit)
  UncertaintyKind uncertainty = UncertaintyKind::kRelative;
  // --error stage: the power law with sigma(H) fitted too, beside the
  // constant error's results, and a candidate of its own with --segments auto
  bool stage_error = false;
  // --segments N: every candidate compared beside the N asked as well
  // (RunResults::segment_candidates), for a page that lists them.
  bool segment_candidates = false;
};

// Why a run cannot give its results: the file (and line) and the reason.
struct RunProblem {
  std::optional<std::size_t> gauging;  // the gauging (0-based) that rules a model out; none: the file as a whole
  std::string reason;
  bool usage = false;  // a table too long to be meant: a command-line error
  // The models whose fit is not finite (values beyond what doubles can
  // fit: a = Inf, a0 = NaN), a reason each; set also when the others stand.
  std::vector<std::string> unfit_models;
};

// Fits the models of `options` to `gaugings` into `results` (file and
// gaugings already set). The power model is fitted to the gaugings with
// Q > 0 alone, the others counted in a warning; the highest stage with Q = 0
// bounds b from below (b^ is searched at or above it, a given b below it is
// warned of). Returns false with `problem` when a model cannot be fitted at
// all (one gauging, all stages equal, fewer than two stages with Q > 0 for
// the power model, b not below the smallest stage with Q > 0, fewer
// different stages than `segments` segments need, b that those segments
// leave undetermined) or the table
// would have more than kMaxTableRows rows. The segmented law is fitted
// beside the one-segment power model, which keeps its results and bytes. A model whose parameters,
// residual sums of squares, standard errors or intervals are not all finite
// is not a fit: it is left out of `results`, its reason in
// `problem.unfit_models`, and the other model stands; false when no model is
// left.
//   stages near 1e-300, --b 0 -> false, "the power model cannot be fitted to these values in doubles: a = Inf", and
//   the quadratic's "... a0 = NaN"
bool AnalyseRun(const AnalysisOptions& options, const Gaugings& gaugings, RunResults& results, RunProblem& problem);

// The printed equations of the models AnalyseRun fitted, into `results`,
// for the picture and the page alike: a step of its own, as a run that shows
// neither need not search their digits. The power model's is held to the
// gaugings with Q > 0 it was fitted to, b printed as typed when it was given.
// On up to `threads` threads; the texts are the same on any number.
void PrintEquations(RunResults& results, unsigned threads);

}  // namespace plot
