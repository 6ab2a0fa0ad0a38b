#include "plot/rating/rating_apply.h"

#include <cmath>
#include <limits>

#include "plot/analysis/prediction_band.h"

namespace plot {

const char* StageFlagName(StageFlag flag) {
  switch (flag) {
    case StageFlag::kNone:
      return "";
    case StageFlag::kNoStage:
      return "no_stage";
    case StageFlag::kAtOrBelowB:
      return "at_or_below_b";
    case StageFlag::kBelowRange:
      return "extrapolated_below";
    case StageFlag::kAboveRange:
      return "extrapolated_above";
  }
  return "";
}

AppliedRating::AppliedRating(const RatingSegment& segment)
    : stage_from_(segment.stage_from), stage_to_(segment.stage_to) {
  model_.a = segment.a;
  model_.b = segment.b;
  model_.m = segment.m;
  // The band reads b, m, t, sigma and the design; the rest of the
  // uncertainty is the intervals of the parameters, which a stage needs not.
  uncertainty_.b_estimated = segment.b_estimated;
  uncertainty_.t95 = segment.t95;
  uncertainty_.sigma = segment.sigma;
  uncertainty_.m.value = segment.m;
  uncertainty_.b.value = segment.b;
  LinearLeastSquares& design = uncertainty_.design;
  design.n = segment.design.n;
  design.regressors = static_cast<int>(segment.design.mean.size());
  for (std::size_t i = 0; i < segment.design.mean.size(); ++i) {
    design.mean[i] = segment.design.mean[i];
    for (std::size_t j = 0; j < segment.design.mean.size(); ++j) design.inverse[i][j] = segment.design.inverse[i][j];
  }
}

AppliedQ AppliedRating::At(double h) const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(h)) return {kNaN, kNaN, kNaN, StageFlag::kNoStage};
  if (!(h > model_.b)) return {kNaN, kNaN, kNaN, StageFlag::kAtOrBelowB};
  AppliedQ applied{PowerQ(model_, h), kNaN, kNaN, StageFlag::kNone};
  if (h < stage_from_) applied.flag = StageFlag::kBelowRange;
  if (h > stage_to_) applied.flag = StageFlag::kAboveRange;
  const Band band = PowerBand(uncertainty_, h, applied.q);
  applied.lower = band.lower;
  applied.upper = band.upper;
  return applied;
}

}  // namespace plot
