// A rating read back, applied to stages: Q and its 95 % prediction interval
// with the arithmetic of the run that fitted it, so that a stage gives the
// bits the run's rating table gave it.
#pragma once

#include "plot/analysis/models.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/rating/rating_file.h"

namespace plot {

// What a stage is to the rating, first match: no stage (NaN), at or below b
// (no Q), below or above the gaugings' stages (Q extrapolated), or within.
enum class StageFlag { kNone, kNoStage, kAtOrBelowB, kBelowRange, kAboveRange };

// "", "no_stage", "at_or_below_b", "extrapolated_below", "extrapolated_above".
const char* StageFlagName(StageFlag flag);

struct AppliedQ {
  double q = 0.0;  // NaN with kNoStage and kAtOrBelowB
  double lower = 0.0;  // NaN also without degrees of freedom
  double upper = 0.0;
  StageFlag flag = StageFlag::kNone;
};

class AppliedRating {
 public:
  // Cannot fail: ReadRating has checked the segment's shape.
  explicit AppliedRating(const RatingSegment& segment);
  AppliedQ At(double h) const;

 private:
  double stage_from_;
  double stage_to_;
  PowerModel model_;
  PowerUncertainty uncertainty_;
};

}  // namespace plot
