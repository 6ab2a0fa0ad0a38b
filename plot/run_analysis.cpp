/*
 * Carries out a run's analysis: checks the data, fits the models asked for, derives their
 * uncertainties and warnings, and builds the rating table. Data that a model cannot use are
 * refused before fitting starts, with the reason in problem and false as the result. The power
 * steps and the quadratic fit may run side by side; they write different members of r, and the
 * quadratic's warnings wait until both are done. A table with too many rows is refused after the
 * fits, so r can be partly filled when false comes back.
 */
#include "plot/run_analysis.h"

#include <algorithm>

#include "plot/model_checks.h"
#include "plot/output_text.h"
#include "plot/parallel_for.h"
#include "plot/round_stages.h"

namespace plot {

namespace {

// Fewer gaugings than this are fitted quicker than a thread starts.
constexpr std::size_t kBesideFrom = 65536;

// Returns false in every case, so a check can report and leave in one statement.
bool Fail(RunProblem& problem, std::optional<std::size_t> gauging, std::string reason) {
  problem = {gauging, std::move(reason), false};
  return false;
}

// The power model is fitted through ln(H - b) and ln Q: say which gauging
// rules it out instead of printing NaN.
bool CheckPowerData(const Gaugings& g, const std::optional<double>& b, RunProblem& problem) {
  if (const auto reason = PowerUnfittable(g.h)) return Fail(problem, std::nullopt, *reason);
  const auto lowest = std::min_element(g.h.begin(), g.h.end());
  // Equality is refused as well, since H - b = 0 has no logarithm, and the negated form catches a
  // NaN b.
  if (b && !(*b < *lowest)) {
    return Fail(problem, static_cast<std::size_t>(lowest - g.h.begin()),
                "b = " + ShortestText(*b) + " is not below the smallest stage H = " + ShortestText(*lowest) +
                    " (the power model needs H - b > 0)");
  }
  for (std::size_t i = 0; i < g.q.size(); ++i) {
    if (!(g.q[i] > 0)) {
      return Fail(problem, i,
                  "Q = " + ShortestText(g.q[i]) +
                      " is not above 0 (the power model needs Q > 0; --model quadratic fits without it)");
    }
  }
  return true;
}

void Warn(RunResults& r, const std::optional<std::string>& warning) {
  if (warning) r.warnings.push_back(*warning);
}

void FitPowerModel(const Options& options, const Gaugings& g, RunResults& r) {
  double b = options.b.value_or(0.0);
  if (options.b_auto) {
    r.offset = EstimateOffset(g.h, g.q);
    // Without an estimate of b there is no curve to fit: r.power stays empty, and AnalyseRun
    // passes that on to the table as power_without_b.
    if (r.offset->state != OffsetState::kEstimated) {
      r.warnings.push_back(OffsetStateText(r.offset->state));
      return;
    }
    b = r.offset->b;
    if (r.offset->has_interval && r.offset->lower_unbounded) {
      r.warnings.push_back("the 95 % profile interval of b is not bounded below by these data");
    }
    if (r.offset->has_interval && r.offset->upper_at_smallest_stage) {
      r.warnings.push_back("the 95 % profile interval of b reaches the smallest stage");
    }
  }
  r.power = FitPower(g.h, g.q, b, options.threads);
  r.power_uncertainty = PowerUncertaintyOf(g.h, g.q, b, r.power->a, r.power->m, options.b_auto, options.threads);
  const char* model = options.b_auto ? "power model with b estimated" : "power model";
  // b counts as a third parameter beside a and m when it is estimated from the data.
  Warn(r, TooFewForIntervals(model, g.h.size(), options.b_auto ? 3 : 2));
  Warn(r, UnusualExponent(r.power->m));
  const auto [low, high] = std::minmax_element(g.h.begin(), g.h.end());
  Warn(r, OffsetNearSmallestStage(b, *low, *high, StageResolution(g.h, options.threads)));
}

// After the quadratic fit itself (r.quadratic).
void MeasureQuadraticModel(const Gaugings& g, unsigned threads, RunResults& r) {
  const QuadraticModel& m = *r.quadratic;
  r.quadratic_uncertainty = QuadraticUncertaintyOf(g.h, g.q, m.a0, m.a1, m.a2, threads);
  Warn(r, TooFewForIntervals("quadratic model", g.h.size(), 3));
  if (r.quadratic_uncertainty) {
    const auto [low, high] = std::minmax_element(g.h.begin(), g.h.end());
    Warn(r, QuadraticTurnsDown(QuadraticSlope(*r.quadratic_uncertainty, *low),
                               QuadraticSlope(*r.quadratic_uncertainty, *high)));
  }
}

}  // namespace

bool AnalyseRun(const Options& options, const Gaugings& g, RunResults& r, RunProblem& problem) {
  r.power_asked = options.power;
  if (options.power && !CheckPowerData(g, options.b, problem)) return false;
  if (options.quadratic) {
    if (const auto reason = QuadraticUnfittable(g.h)) return Fail(problem, std::nullopt, *reason);
  }
  // The dialogue's quadratic fit, sums in order on one thread, can run
  // beside the power model's steps: it needs no storage of its own.
  const bool beside = options.power && options.quadratic && options.threads > 1 && g.h.size() >= kBesideFrom;
  RunParts(beside ? 2 : 1, [&](std::size_t part) {
    // As two parts, part 0 fits the power model and part 1 the quadratic; as one, part 0 does both
    // in turn. FitPowerModel appends to r.warnings, which the quadratic part must leave alone
    // while the two may overlap.
    if (part == 0 && options.power) FitPowerModel(options, g, r);
    if ((part == 1 || !beside) && options.quadratic) r.quadratic = FitQuadratic(g.h, g.q);
  });
  // Comes after RunParts because it reads r.quadratic and adds to r.warnings; the power model's
  // warnings thus stand first.
  if (options.quadratic) MeasureQuadraticModel(g, options.threads, r);
  if (!options.table_step) return true;

  const double step = *options.table_step;
  const auto [low, high] = std::minmax_element(g.h.begin(), g.h.end());
  const double from = options.table_from.value_or(*low);
  const double to = options.table_to.value_or(*high);
  // Counted before the stages are stored, so a tiny step costs no memory. RoundStageCount gives
  // infinity for steps it cannot count, and that is refused here too.
  if (RoundStageCount(from, to, step, *low, *high) > kMaxTableRows) {
    problem = {std::nullopt,
               "--table " + ShortestText(step) + " gives more than 1000000 stages between " + ShortestText(from) +
                   " and " + ShortestText(to),
               true};
    return false;
  }
  r.table_step = step;
  // models holds pointers into r, so r's fits must stay in place until RatingTable returns.
  TableModels models;
  models.power_without_b = options.power && !r.power;
  if (r.power) {
    models.power = &*r.power;
    if (r.power_uncertainty) models.power_uncertainty = &*r.power_uncertainty;
  }
  if (r.quadratic) {
    models.quadratic = &*r.quadratic;
    if (r.quadratic_uncertainty) models.quadratic_uncertainty = &*r.quadratic_uncertainty;
  }
  r.table = RatingTable(RoundStages(from, to, step, *low, *high), models);
  return true;
}

}  // namespace plot
