#include "plot/views/summary_uncertainty.h"

#include "plot/base/value_range.h"
#include "plot/views/equation_text.h"

namespace plot {

const char* OffsetStateName(const RunResults& r) {
  if (!r.offset) return "given";
  switch (r.offset->state) {
    case OffsetState::kEstimated:
      return "estimated";
    case OffsetState::kAtSmallestStage:
      return "at_smallest_stage";
    case OffsetState::kNoInteriorMinimum:
      return "no_interior_minimum";
    case OffsetState::kAtZeroFlowStage:
      return "at_zero_flow_stage";
    case OffsetState::kZeroFlowAboveFlow:
      return "zero_flow_above_flow";
    case OffsetState::kTooFewStages:
      break;
  }
  return "too_few_stages";
}

std::optional<CentredView> CentredQuadratic(const RunResults& r) {
  if (!r.quadratic || !r.quadratic_uncertainty || r.gaugings->h.empty()) return std::nullopt;
  const Range h = RangeOf(r.gaugings->h);
  const std::optional<QuadraticCentre> centre = CentreOf(h.min, h.max);
  if (!centre) return std::nullopt;
  const CentredCoefficients c = CentredAt(*r.quadratic, centre->h0);
  const CentredEstimates e = CentredUncertainty(*r.quadratic_uncertainty, centre->h0, c.c0, c.c1, c.c2);
  return CentredView{centre->h0, centre->text, {{"c0", e.c0}, {"c1", e.c1}, {"c2", e.c2}}};
}

const char* RatingNoteName(RatingNote note) {
  switch (note) {
    case RatingNote::kNegative:
      return "negative";
    case RatingNote::kAtOrBelowB:
      return "at_or_below_b";
    case RatingNote::kNoB:
      return "b_not_determined";
    case RatingNote::kNone:
      break;
  }
  return "";
}

}  // namespace plot
