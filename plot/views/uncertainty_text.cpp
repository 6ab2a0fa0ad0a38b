#include "plot/views/uncertainty_text.h"

#include <algorithm>
#include <cmath>

#include "plot/base/output_text.h"
#include "plot/base/portable_math.h"

namespace plot {

int DecimalsOfError(double se) {
  if (!std::isfinite(se) || !(se > 0.0)) return 4;
  return std::clamp(1 - DecimalExponent(se), 0, 15);
}

std::string IntervalText(const Estimate& e) {
  const int decimals = DecimalsOfError(e.se);
  return FixedText(e.lower, decimals) + " to " + FixedText(e.upper, decimals);
}

std::string FourDigits(double value) {
  if (!std::isfinite(value)) return "";
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return "0";
  const int exponent = DecimalExponent(magnitude);
  if (exponent >= 3) {
    const double unit = TenTo(exponent - 3);
    return FixedText(std::nearbyint(value / unit) * unit, 0);
  }
  int decimals = std::min(3 - exponent, 9);
  // Rounding that carries into a fifth digit (9.99996 -> 10.000) takes one decimal fewer.
  if (std::nearbyint(magnitude * TenTo(decimals)) >= 1e4 && decimals > 0) --decimals;
  return FixedText(value, decimals);
}

std::vector<UncertaintyLine> UncertaintyLines(const std::vector<UncertaintyView>& views, const RunResults& r) {
  std::vector<UncertaintyLine> lines;
  for (const UncertaintyView& view : views) {
    const Estimate& e = view.estimate;
    UncertaintyLine line{view.parameter,
                         ParameterName(view.parameter),
                         e.value,
                         IntervalText(e),
                         "",
                         FixedText(e.se, DecimalsOfError(e.se))};
    if (view.parameter == Parameter::kB) {
      if (!r.offset || !r.offset->has_interval) {
        line.interval = "no profile interval (too few gaugings, or an exact fit)";
      } else {
        line.note = "profile likelihood";
        if (r.offset->lower_unbounded) line.note += "; not bounded below by these data";
        if (r.offset->upper_at_smallest_stage) line.note += "; reaches the smallest stage";
      }
    }
    if (view.parameter == Parameter::kA) line.note = "from ln a";
    lines.push_back(std::move(line));
  }
  return lines;
}

bool HasIntervals(double degrees_of_freedom) { return degrees_of_freedom > 0; }

std::string IntervalBasisText(double degrees_of_freedom) {
  if (!HasIntervals(degrees_of_freedom)) return "no standard errors or intervals: too few gaugings for the parameters";
  return "Student t, " + ShortestText(degrees_of_freedom) + " degrees of freedom";
}

std::string SigmaText(double sigma) { return RoundedText(sigma, 4); }

std::string RatingCaption(double step) {
  return "step " + ShortestText(step) + ": Q and its 95 % prediction interval (lower, upper)";
}

std::string RatingStageText(const TableRow& row, int decimals) {
  return FixedText(row.h, decimals) + (row.extrapolated ? " *" : "");
}

std::vector<std::string> RatingFootnotes(const RunResults& r, const Range& observed) {
  bool extrapolated = false;
  bool negative = false;
  for (const TableRow& row : r.table) {
    extrapolated = extrapolated || row.extrapolated;
    negative = negative || (row.quadratic && row.quadratic->note == RatingNote::kNegative);
  }
  std::vector<std::string> notes;
  if (extrapolated) {
    notes.push_back("* extrapolated: outside the observed stages " + ShortestText(observed.min) + " to " +
                    ShortestText(observed.max));
  }
  if (negative) notes.push_back("negative: the quadratic gives Q below 0 at this stage; it is no discharge");
  return notes;
}

}  // namespace plot
