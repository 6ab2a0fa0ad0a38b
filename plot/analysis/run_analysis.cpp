#include "plot/analysis/run_analysis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_checks.h"
#include "plot/analysis/model_views.h"
#include "plot/analysis/round_stages.h"
#include "plot/analysis/uncertainty_views.h"
#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"

namespace plot {

namespace {

// The smallest and largest stage, and the first gauging at the smallest.
struct StageRange {
  std::size_t lowest = 0;
  double low = 0.0;
  double high = 0.0;
};

// Found in parts on up to `threads` threads, combined in the parts' order:
// the first gauging at the smallest stage is the earliest part's, and the
// largest stage the latest part's, as RangeOf finds them on one.
StageRange RangeOfStages(std::span<const double> h, unsigned threads) {
  if (h.empty()) return {};
  return ParallelReduce(
      h.size(), threads, StageRange{0, h[0], h[0]},
      [h](std::size_t from, std::size_t to) {
        const auto [low, high] = std::minmax_element(h.begin() + from, h.begin() + to);
        return StageRange{static_cast<std::size_t>(low - h.begin()), *low, *high};
      },
      [](StageRange range, const StageRange& part) {
        if (part.low < range.low) range = {part.lowest, part.low, range.high};
        if (!(part.high < range.high)) range.high = part.high;
        return range;
      });
}

bool Fail(RunProblem& problem, std::optional<std::size_t> gauging, std::string reason) {
  problem.gauging = gauging;
  problem.reason = std::move(reason);
  return false;
}

// The gaugings the power model is fitted to: ln Q needs Q > 0. A zero flow
// at stage h still tells that b >= h (no flow there); a negative discharge
// tells nothing of b (water moving backwards is water moving), so only
// zeros bound it. Without Q <= 0 the spans are the file's own.
struct FlowingGaugings {
  std::span<const double> h;
  std::span<const double> q;
  std::span<const double> u;  // empty without a U column
  std::vector<double> h_kept;
  std::vector<double> q_kept;
  std::vector<double> u_kept;
  std::size_t zero = 0;
  std::size_t negative = 0;
  std::optional<double> highest_dry;  // the highest stage with Q = 0
  StageRange range;                   // of the flowing stages
  std::vector<std::size_t> index;     // the file's gauging of each kept one; empty when all are kept
};

void SelectFlowing(const Gaugings& g, const StageRange& all, FlowingGaugings& f) {
  f.h = g.h;
  f.q = g.q;
  f.u = g.u;
  f.range = all;
  if (std::all_of(g.q.begin(), g.q.end(), [](double q) { return q > 0.0; })) return;
  for (std::size_t i = 0; i < g.q.size(); ++i) {
    if (g.q[i] > 0.0) {
      f.h_kept.push_back(g.h[i]);
      f.q_kept.push_back(g.q[i]);
      if (!g.u.empty()) f.u_kept.push_back(g.u[i]);
      f.index.push_back(i);
    } else if (g.q[i] == 0.0) {
      ++f.zero;
      f.highest_dry = std::max(f.highest_dry.value_or(g.h[i]), g.h[i]);
    } else {
      ++f.negative;
    }
  }
  f.h = f.h_kept;
  f.q = f.q_kept;
  f.u = f.u_kept;
  f.range = RangeOfStages(f.h, 1);
  if (!f.index.empty()) f.range.lowest = f.index[f.range.lowest];
}

std::string CountOfGaugings(std::size_t n) { return std::to_string(n) + (n == 1 ? " gauging" : " gaugings"); }

// The power model is fitted through ln(H - b) and ln Q: say which gauging
// rules it out instead of printing NaN.
bool CheckPowerData(const FlowingGaugings& f, const std::optional<double>& b, RunProblem& problem) {
  const bool left_out = f.zero + f.negative > 0;
  if (const auto reason = PowerUnfittable(f.h)) {
    return Fail(
        problem, std::nullopt,
        *reason + (left_out ? " with Q above 0 (the power model needs Q > 0; --model quadratic fits without it)" : ""));
  }
  if (b && !(*b < f.range.low)) {
    return Fail(problem, f.range.lowest,
                "b = " + ShortestText(*b) + " is not below the smallest stage H = " + ShortestText(f.range.low) +
                    (left_out ? " with Q above 0" : "") + " (the power model needs H - b > 0)");
  }
  return true;
}

// What the power model's fit leaves out, and what the zero flows say of b.
void WarnLeftOut(const FlowingGaugings& f, const AnalysisOptions& options, RunResults& r) {
  if (f.zero + f.negative == 0) return;
  std::string said = CountOfGaugings(f.zero + f.negative) + " with Q <= 0 (" + std::to_string(f.zero) + " zero, " +
                     std::to_string(f.negative) + " negative) left out of the power model's fit, which needs Q > 0";
  r.warnings.push_back(said);
  if (!f.highest_dry) return;
  const std::string dry = ShortestText(*f.highest_dry);
  if (options.b_auto) {
    r.warnings.push_back("b searched at or above H = " + dry +
                         ", the highest stage with Q = 0 (no flow there means b >= " + dry + ")");
  } else if (options.b && *options.b < *f.highest_dry) {
    r.warnings.push_back("b = " + ShortestText(*options.b) + " is below H = " + dry +
                         ", the highest stage with Q = 0 (no flow there means b >= " + dry + ")");
  }
}

void Warn(RunResults& r, const std::optional<std::string>& warning) {
  if (warning) r.warnings.push_back(*warning);
}

// The power model again with each gauging's own uncertainty and the
// remnant error; b^ from the weighted profile when b is estimated.
void FitWeightedPower(const AnalysisOptions& options, const FlowingGaugings& g, RunResults& r) {
  const std::vector<double> s = RelativeStandardUncertainties(g.u, g.q, options.uncertainty);
  const std::optional<double> b =
      options.b_auto ? std::nullopt : std::optional<double>(options.b.value_or(0.0));
  r.weighted_power = WeightedPowerFit(g.h, g.q, s, b, g.highest_dry);
  if (r.weighted_power) r.weighted_power->kind = options.uncertainty;
  if (!r.weighted_power) {
    r.warnings.push_back("the power model weighted by the gaugings' uncertainty has no fit: " +
                         std::string(options.b_auto ? "no b^ inside the search of its likelihood" : "every stage alike"));
  }
}

// The power law with sigma(H), b given or searched on its own likelihood,
// beside the constant error's fit, which keeps its results and bytes.
void FitStageError(const AnalysisOptions& options, const FlowingGaugings& g, RunResults& r) {
  const std::optional<double> b = options.b_auto ? std::nullopt : std::optional<double>(options.b.value_or(0.0));
  Expected<StagePower> fit = FitStagePower(g.h, g.q, b, g.highest_dry);
  if (fit) {
    r.stage_power = std::move(*fit);
    return;
  }
  r.stage_power_refusal = fit.failure().reason;
  r.warnings.push_back("the power model with a stage error has no fit: " + r.stage_power_refusal);
}

void FitPowerModel(const AnalysisOptions& options, const FlowingGaugings& g, RunResults& r) {
  const StageRange& range = g.range;
  WarnLeftOut(g, options, r);
  double b = options.b.value_or(0.0);
  if (options.b_auto) {
    const OffsetEstimate& offset = r.offset.emplace(EstimateOffset(g.h, g.q, g.highest_dry));
    if (offset.state != OffsetState::kEstimated) {
      r.power.NotFitted(OffsetStateText(offset.state));
      r.warnings.push_back(r.power.reason());
      return;
    }
    b = offset.b;
    if (offset.has_interval && offset.lower_unbounded) {
      r.warnings.push_back("the 95 % profile interval of b is not bounded below by these data");
    }
    if (offset.has_interval && offset.upper_at_smallest_stage) {
      r.warnings.push_back("the 95 % profile interval of b reaches the smallest stage");
    }
    if (offset.has_interval && offset.lower_at_zero_flow) {
      r.warnings.push_back("the 95 % profile interval of b reaches the highest stage with Q = 0");
    }
  }
  const unsigned threads = options.threads;
  TwoColumns logs = PowerLogsOf(g.h, g.q, b, threads);
  // Three steps on the logarithms that need nothing of each other: the
  // dialogue's line and its measures, the least squares behind the
  // intervals, the stages' resolution; each one's sums in order. Then the
  // fitted values take the logarithms' storage for the measures against Q.
  PowerModel line;
  std::optional<PowerDesign> design;
  double resolution = 0.0;
  RunSteps(
      threads > 1 && g.h.size() >= kLeastPart, [&] { line = FitPowerLine(logs, b); },
      [&] { design = PowerDesignOf(g.h, logs.first(), logs.second(), b, options.b_auto); },
      [&] { resolution = StageResolution(g.h, threads); });
  PowerModel& model = r.power.Fit(std::move(line));
  if (design) r.power_uncertainty = PowerUncertaintyFrom(*design, b, model.a, model.m);
  MeasurePowerOnQ(g.h, g.q, threads, std::move(logs), model);
  const char* name = options.b_auto ? "power model with b estimated" : "power model";
  Warn(r, TooFewForIntervals(name, g.h.size(), options.b_auto ? 3 : 2));
  Warn(r, UnusualExponent(model.m));
  Warn(r, OffsetNearSmallestStage(b, range.low, range.high, resolution));
  if (!g.u.empty()) FitWeightedPower(options, g, r);
  if (options.stage_error) FitStageError(options, g, r);
}

// The segmented law beside the one-segment fit, on the same gaugings, b
// given or estimated as there (at or above the highest stage with Q = 0).
// With --segments auto every candidate is fitted and compared, and the
// power law chosen kept; a quadratic chosen keeps none.
// None when every value of the fit is finite, as the one-segment model's
// are held to; else the reason.
std::optional<std::string> SegmentsNotFinite(const SegmentedPower& fit) {
  bool finite = std::isfinite(fit.b.value) && std::isfinite(fit.residual_sum_of_squares);
  for (int i = 0; i < fit.segments; ++i) {
    finite = finite && std::isfinite(fit.segment[i].a.value) && std::isfinite(fit.segment[i].m.value);
    if (i > 0) finite = finite && std::isfinite(fit.breakpoint[i - 1].value);
  }
  if (finite) return std::nullopt;
  return "the " + std::string(CandidateName(static_cast<CandidateModel>(fit.segments - 1))) +
         " cannot be fitted to these values in doubles";
}

// Each segment's exponent held to the range of rating curves, as the
// one-segment model's is: a segment cut to a few gaugings can bend far.
void WarnOfSegments(RunResults& r) {
  if (!r.segmented || r.segmented->segments < 2) return;
  const SegmentedPower& fit = *r.segmented;
  for (int i = 0; i < fit.segments; ++i) {
    if (const auto unusual = UnusualExponent(fit.segment[i].m.value)) {
      r.warnings.push_back("segment " + std::to_string(i + 1) + " of " + std::to_string(fit.segments) + ": " +
                           *unusual);
    }
  }
}

// The run's own power model as the one-segment candidate, when it stands
// and was fitted as that candidate would be (b estimated, or the b given):
// the same fit, not made again.
std::optional<SegmentedPower> OneSegmentOfRun(const AnalysisOptions& options, std::optional<double> b,
                                              const FlowingGaugings& f, const RunResults& r) {
  if (!r.power || (options.b_auto ? !r.offset : !b)) return std::nullopt;
  Expected<SegmentedPower> one =
      OneSegmentOf(*r.power, r.power_uncertainty, options.b_auto ? &*r.offset : nullptr, f.h.size());
  if (!one) return std::nullopt;
  return std::move(*one);
}

// Every candidate fitted and compared, with --error stage the power law
// with the stage error already in `r` too; one whose values are not finite
// is refused, as a fit asked for alone would be.
ModelChoice Compared(const AnalysisOptions& options, const PreparedGaugings& g, const FlowingGaugings& f,
                     const RunResults& r) {
  const std::optional<SegmentedPower> one_segment = OneSegmentOfRun(options, g.b, f, r);
  ModelChoice choice = CompareModels(g, f.highest_dry, options.threads, one_segment ? &*one_segment : nullptr);
  for (std::optional<SegmentedPower>& fit : choice.fits) {
    if (!fit) continue;
    if (const auto reason = SegmentsNotFinite(*fit)) {
      Criterion& c = choice.candidates[fit->segments - 1];
      c.fitted = false;
      c.refusal = *reason;
      fit.reset();
    }
  }
  if (options.stage_error) {
    const Expected<StagePower> stage = r.stage_power ? Expected<StagePower>(*r.stage_power)
                                                     : Expected<StagePower>(Failure{0, r.stage_power_refusal});
    choice.candidates.push_back(StageErrorCriterion(stage, static_cast<double>(f.h.size())));
  }
  choice.chosen = ChooseModel(choice.candidates);
  return choice;
}

// The b of the segmented law and its candidates: none when estimated.
std::optional<double> SegmentsB(const AnalysisOptions& options) { return options.b_auto ? std::nullopt : options.b; }

bool FitSegments(const AnalysisOptions& options, const PreparedGaugings& g, const FlowingGaugings& f, RunResults& r,
                 RunProblem& problem) {
  if (options.segments_auto) {
    ModelChoice& choice = r.model_choice.emplace(Compared(options, g, f, r));
    if (choice.chosen < 0) return true;
    const CandidateModel chosen = choice.candidates[choice.chosen].model;
    if (chosen == CandidateModel::kPowerStageError) {
      r.warnings.push_back(
          "--segments auto chose the power model with a stage error: its results are its own, "
          "those of the power model above are of the constant error");
    } else if (chosen != CandidateModel::kQuadratic) {
      r.segmented = WithIntervals(choice, static_cast<int>(chosen) + 1, g, f.highest_dry);
    }
    WarnOfSegments(r);
    return true;
  }
  Expected<SegmentedPower> fit = FitSegmentedPower(g, options.segments, f.highest_dry, true);
  const std::string asked = "--segments " + std::to_string(options.segments) + ": ";
  if (!fit) return Fail(problem, std::nullopt, asked + fit.failure().reason);
  if (const auto reason = SegmentsNotFinite(*fit)) return Fail(problem, std::nullopt, asked + *reason);
  r.segmented = std::move(*fit);
  WarnOfSegments(r);
  if (options.segment_candidates) r.segment_candidates = Compared(options, g, f, r);
  return true;
}

// The quadratic fit, its uncertainty and its warnings, into `r` only: the
// dialogue's fit beside the least squares behind the intervals, each one's
// sums in order on its own thread, the regressors formed where they are used.
void FitQuadraticModel(const Gaugings& g, const StageRange& range, unsigned threads, RunResults& r) {
  QuadraticModel fit;
  std::optional<QuadraticDesign> design;
  RunSteps(
      threads > 1 && g.h.size() >= kLeastPart, [&] { fit = FitQuadratic(g.h, g.q); },
      [&] { design = QuadraticDesignOf(g.h, g.q); });
  const QuadraticModel& m = r.quadratic.emplace(fit);
  if (design) r.quadratic_uncertainty = QuadraticUncertaintyFrom(*design, m.a0, m.a1, m.a2);
  Warn(r, TooFewForIntervals("quadratic model", g.h.size(), 3));
  if (r.quadratic_uncertainty) {
    Warn(r, QuadraticTurnsDown(QuadraticSlope(*r.quadratic_uncertainty, range.low),
                               QuadraticSlope(*r.quadratic_uncertainty, range.high)));
  }
}

// The first number of a fitted model that is not finite, as "a = Inf";
// none when every one is. Without degrees of freedom the uncertainty is NaN
// by its nature, and an open side of b's profile interval is infinite; the
// correlations and the variation coefficient are ratios that are not
// defined (0 / 0) for discharges that do not vary, a fit all the same.
std::optional<std::string> FirstNotFinite(const ModelView& model, const std::vector<UncertaintyView>& estimates,
                                          double degrees_of_freedom, double sigma) {
  const auto named = [](const std::string& name, double value) -> std::optional<std::string> {
    if (std::isfinite(value)) return std::nullopt;
    return name + " is " + ShortestText(value);
  };
  for (const auto& [parameter, value] : model.parameters) {
    if (!std::isfinite(value)) return ParameterName(parameter) + std::string(" = ") + ShortestText(value);
  }
  for (const fit::AgreementMeasures* on : {model.on_q, model.on_log_q}) {
    const std::string where = on == model.on_log_q ? " in log space" : "";
    if (!on) continue;
    if (auto found = named("the residual sum of squares" + where, on->residual_sum_of_squares)) return found;
  }
  if (!(degrees_of_freedom > 0.0)) return std::nullopt;
  if (auto found = named("the residual standard error", sigma)) return found;
  for (const UncertaintyView& view : estimates) {
    const std::string name = ParameterName(view.parameter);
    if (auto found = named("the standard error of " + name, view.estimate.se)) return found;
    if (view.parameter == Parameter::kB) continue;
    if (auto found = named("the lower 95 % bound of " + name, view.estimate.lower)) return found;
    if (auto found = named("the upper 95 % bound of " + name, view.estimate.upper)) return found;
  }
  return std::nullopt;
}

// Leaves out of `r` each model whose fit is not finite, with its reason.
void DropUnfitModels(RunResults& r, std::vector<std::string>& reasons) {
  bool power_unfit = false;
  bool quadratic_unfit = false;
  for (const ModelView& model : ModelsOf(r)) {
    const bool power = model.kind == ModelKind::kPower;
    std::optional<std::string> found;
    if (power) {
      const auto& u = r.power_uncertainty;
      found = FirstNotFinite(model, PowerUncertainties(r), u ? u->degrees_of_freedom : 0.0, u ? u->sigma : 0.0);
    } else {
      const auto& u = r.quadratic_uncertainty;
      found = FirstNotFinite(model, QuadraticUncertainties(r), u ? u->degrees_of_freedom : 0.0, u ? u->sigma : 0.0);
    }
    if (!found) continue;
    reasons.push_back(std::string("the ") + ModelName(model.kind) +
                      " model cannot be fitted to these values in doubles: " + *found);
    (power ? power_unfit : quadratic_unfit) = true;
  }
  if (power_unfit) {
    r.offset.reset();
    r.power.Forget();
    r.power_uncertainty.reset();
    r.weighted_power.reset();
  }
  if (quadratic_unfit) {
    r.quadratic.reset();
    r.quadratic_uncertainty.reset();
  }
}

}  // namespace

bool AnalyseRun(const AnalysisOptions& options, const Gaugings& g, RunResults& r, RunProblem& problem) {
  const StageRange range = RangeOfStages(g.h, options.threads);
  if (!g.h.empty()) {
    r.stages = {range.low, range.high};
    r.discharges = RangeOf(g.q);
  }
  FlowingGaugings flowing;
  if (options.power) {
    SelectFlowing(g, range, flowing);
    if (!CheckPowerData(flowing, options.b, problem)) return false;
  }
  if (options.quadratic) {
    if (const auto reason = QuadraticUnfittable(g.h)) return Fail(problem, std::nullopt, *reason);
  }
  // The quadratic model, sums in order on one thread, runs beside the power
  // model's steps into results of its own: its warnings follow the power
  // model's, as they would in turn.
  // Without the power model no warning counts the discharges at or below 0.
  if (!options.power) Warn(r, DischargesNotPositive(g.q));
  // The gaugings prepared for the segmented law, from the flowing ones
  // alone, beside the two models too.
  const bool segmented = options.power && (options.segments > 1 || options.segments_auto);
  RunResults quadratic;
  PreparedGaugings prepared;
  RunSteps(
      options.threads > 1 && g.h.size() >= kLeastPart && options.power + options.quadratic + segmented >= 2,
      [&] {
        if (options.power) FitPowerModel(options, flowing, r);
      },
      [&] {
        if (options.quadratic) FitQuadraticModel(g, range, options.threads, quadratic);
      },
      [&] {
        if (segmented) prepared = PrepareGaugings(flowing.h, flowing.q, SegmentsB(options), options.threads);
      });
  if (options.quadratic) {
    r.quadratic = std::move(quadratic.quadratic);
    r.quadratic_uncertainty = std::move(quadratic.quadratic_uncertainty);
    r.warnings.insert(r.warnings.end(), quadratic.warnings.begin(), quadratic.warnings.end());
  }
  DropUnfitModels(r, problem.unfit_models);
  if (!problem.unfit_models.empty() && !r.power.asked() && !r.quadratic) return false;
  if (segmented && !FitSegments(options, prepared, flowing, r, problem)) return false;
  // Of a fit that stands: one that is not finite gives no Q to speak of.
  if (r.quadratic) Warn(r, QuadraticNotPositive(*r.quadratic, g.h, options.threads));
  if (!options.table_step) return true;

  const double step = *options.table_step;
  const double from = options.table_from.value_or(range.low);
  const double to = options.table_to.value_or(range.high);
  if (RoundStageCount(from, to, step, range.low, range.high) > kMaxTableRows) {
    problem.reason = "--table " + ShortestText(step) + " gives more than 1000000 stages between " + ShortestText(from) +
                     " and " + ShortestText(to);
    problem.usage = true;
    return false;
  }
  r.table_step = step;
  TableModels models;
  models.power_without_b = r.power.not_fitted();
  if (r.power) {
    models.power = &*r.power;
    if (r.power_uncertainty) models.power_uncertainty = &*r.power_uncertainty;
  }
  if (r.quadratic) {
    models.quadratic = &*r.quadratic;
    if (r.quadratic_uncertainty) models.quadratic_uncertainty = &*r.quadratic_uncertainty;
  }
  if (r.segmented && r.segmented->segments > 1) models.segmented = &*r.segmented;
  if (r.stage_power) models.stage_power = &*r.stage_power;
  r.table = RatingTable(RoundStages(from, to, step, range.low, range.high), models);
  return true;
}

void PrintEquations(RunResults& r, unsigned threads) {
  const Gaugings& g = *r.gaugings;
  if (r.power) {
    // At or below b the power model gives no flow, as the zero flows there say.
    std::vector<double> flowing;
    const bool dry = std::any_of(g.q.begin(), g.q.end(), [](double q) { return !(q > 0); });
    for (std::size_t i = 0; dry && i < g.h.size(); ++i) {
      if (g.q[i] > 0) flowing.push_back(g.h[i]);
    }
    const std::span<const double> stages = dry ? std::span<const double>(flowing) : std::span<const double>(g.h);
    const Range ends = dry && !flowing.empty() ? RangeOf(flowing) : r.stages;
    r.power_equation = PrintPower(*r.power, stages, ends, !r.offset, threads);
    if (r.segmented && r.segmented->segments > 1) {
      r.segmented_equation = PrintSegmented(*r.segmented, stages, ends, !r.segmented->b_estimated);
    }
    if (r.stage_power) r.stage_error_equation = PrintStageError(*r.stage_power, stages, ends, threads);
  }
  if (r.quadratic) r.quadratic_equation = PrintQuadratic(*r.quadratic, g.h, r.stages, threads);
}

}  // namespace plot
