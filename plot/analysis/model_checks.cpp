/*
 * Tests stages, discharges and fitted parameters for conditions that rule out a fit or cast doubt
 * on it, and words each finding as a message. A check returns nothing when it has no objection, so
 * a caller need only test the optional. StageResolution alone gives a number, in the form
 * OffsetNearSmallestStage takes: 0 stands for an unknown resolution in both. No state is kept
 * between calls.
 */
#include "plot/analysis/model_checks.h"

#include <algorithm>
#include <cmath>

#include "plot/analysis/distinct_values.h"
#include "plot/analysis/model_kinds.h"
#include "plot/analysis/round_stages.h"
#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

std::optional<std::string> Unfittable(const char* model, std::span<const double> h, std::size_t needed) {
  if (DistinctValues(h, needed) >= needed) return std::nullopt;
  std::string have;
  if (h.size() == 0) {
    have = "there are no gaugings";
  } else if (h.size() == 1) {
    have = "there is one gauging";
  } else if (DistinctValues(h, 2) == 1) {
    have = "all " + std::to_string(h.size()) + " gaugings are at the stage H = " + ShortestText(h[0]);
  } else {
    // Two is certain here: the callers ask for 2 or 3 stages, fewer were found, and the branches
    // above took none and one. A larger `needed` would make this text wrong.
    have = "the gaugings are at 2 different stages only";
  }
  return std::string("the ") + model + " model needs gaugings at " + std::to_string(needed) +
         " different stages at least; " + have;
}

}  // namespace

std::optional<std::string> PowerUnfittable(std::span<const double> h) {
  return Unfittable(ModelName(ModelKind::kPower), h, 2);
}

std::optional<std::string> QuadraticUnfittable(std::span<const double> h) {
  return Unfittable(ModelName(ModelKind::kQuadratic), h, 3);
}

double StageResolution(std::span<const double> h, unsigned threads) {
  // The most decimals of any part; none when a part has too many.
  const std::optional<int> most = ParallelReduce(
      h.size(), threads, std::optional<int>(0),
      [h](std::size_t from, std::size_t to) -> std::optional<int> {
        // Each part starts again from 0 and raises its count only at a stage that needs more: 0.65
        // raises it to 2, after which 0.68 and 1.2 pass at once.
        int decimals = 0;
        for (std::size_t i = from; i < to; ++i) {
          // Nearly every stage has no more decimals than one before it: one
          // scaling tells, instead of a search through the decimals.
          if (WrittenInDecimals(h[i], decimals)) continue;
          const std::optional<int> d = DecimalPlaces(h[i]);
          // One such stage settles the whole answer: the combining step passes the empty result
          // on, and the function returns 0.
          if (!d || *d > 9) return std::nullopt;
          decimals = std::max(decimals, *d);
        }
        return decimals;
      },
      [](std::optional<int> most, std::optional<int> part) -> std::optional<int> {
        if (!most || !part) return std::nullopt;
        return std::max(*most, *part);
      });
  return most ? TenTo(-*most) : 0.0;
}

std::optional<std::string> TooFewForIntervals(const std::string& model, std::size_t n, int parameters) {
  if (n > static_cast<std::size_t>(parameters)) return std::nullopt;
  return "the " + model + " has " + std::to_string(n) + " gauging" + (n == 1 ? "" : "s") +
         ": its standard errors and intervals need " + std::to_string(parameters + 1) + " at least";
}

std::optional<std::string> UnusualExponent(double m) {
  // Both ends are allowed; a NaN fails the comparisons and is reported.
  if (m >= 0.5 && m <= 5.0) return std::nullopt;
  // The minus of the messages, the one of the numbers they quote.
  std::string rounded = RoundedText(m, 4);
  // The sign takes three bytes in UTF-8, so the length replaced is the literal's; replacing one
  // char would leave stray bytes.
  if (rounded.starts_with("\u2212")) rounded.replace(0, std::string_view("\u2212").size(), "-");
  return "the exponent m = " + rounded +
         " is outside 0.5 to 5, where rating curves lie: check the gaugings and b";
}

std::optional<std::string> OffsetNearSmallestStage(double b, double h_min, double h_max, double resolution) {
  const double reach = resolution > 0.0 ? resolution : 1e-9 * (h_max - h_min);
  // With a resolution of 0.01 and a smallest stage of 0.65, b = 0.645 is reported, being 0.005
  // away. A b above the smallest stage gives a negative distance and is reported too.
  if (!(h_min - b < reach)) return std::nullopt;
  return "b = " + ShortestText(b) + " lies within the stages' resolution (" + ShortestText(reach) +
         ") of the smallest stage " + ShortestText(h_min) + ": the lowest gauging decides the fit";
}

std::optional<std::string> QuadraticTurnsDown(double slope_at_min, double slope_at_max) {
  // The slope of a quadratic is linear in H, so two ends at or above 0 leave no falling stretch
  // between them.
  if (!(slope_at_min < 0.0) && !(slope_at_max < 0.0)) return std::nullopt;
  return std::string("the quadratic turns down within the observed stages (Q falls as H rises near the ") +
         (slope_at_min < 0.0 ? "smallest" : "largest") + " stage)";
}

std::optional<std::string> QuadraticNotPositive(const QuadraticModel& model, std::span<const double> h,
                                                unsigned threads) {
  const bool any = ParallelReduce(
      h.size(), threads, false,
      [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          // Written as a negation so that a NaN counts as not positive.
          if (!(QuadraticQ(model, h[i]) > 0)) return true;
        }
        return false;
      },
      [](bool any, bool part) { return any || part; });
  if (!any) return std::nullopt;
  return "the quadratic gives Q at or below 0 at some observed stages";
}

std::optional<std::string> DischargesNotPositive(std::span<const double> q) {
  const auto n = static_cast<std::size_t>(std::count_if(q.begin(), q.end(), [](double v) { return !(v > 0); }));
  if (n == 0) return std::nullopt;
  return std::to_string(n) + (n == 1 ? " gauging has" : " gaugings have") + " Q at or below 0";
}

}  // namespace plot
