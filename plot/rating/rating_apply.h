// A rating read back, applied to stages: Q and its 95 % prediction interval
// with the arithmetic of the run that fitted it, so that a stage gives the
// bits the run's rating table gave it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "plot/analysis/models.h"
#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"
#include "plot/base/expected.h"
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

// A period's rating: the one power law, the power law in segments (the
// segment whose range holds the stage) or the power law with its stage
// error, each through the analysis's own Q and band.
class AppliedRating {
 public:
  // Cannot fail: ReadRating has checked the period's shape.
  explicit AppliedRating(const RatingPeriod& period);
  AppliedQ At(double h) const;

 private:
  enum class Kind { kPower, kSegmented, kStageError };
  Kind kind_ = Kind::kPower;
  double stage_from_;  // of the lowest segment
  double stage_to_;    // of the highest
  double b_;
  PowerModel model_;
  PowerUncertainty uncertainty_;
  SegmentedPower segmented_;
  StagePower stage_;
};

// The rating of each period of a rating file, found by a moment (minutes
// since 1970-01-01 00:00, as plot/input/table_dates.h counts them). A
// period whose days are stated (valid_from, valid_to: made for a span)
// holds on them. Else a file of one period holds at every moment: its from
// and to are the span of the gaugings it was fitted to, and a rating is
// applied beyond them as it was before periods had a span of their own;
// several periods hold from and to, both included ("to" a day is up to that
// day's end), null open. The periods in order of time and apart.
class RatingByDate {
 public:
  // Fails, one line, on a from or to that is no ISO 8601 date, and on
  // periods out of order or overlapping.
  static Expected<RatingByDate> Of(const RatingFile& file);

  // One rating at every moment: no moment needed to choose it.
  bool AtEveryMoment() const { return at_every_moment_; }
  // The rating of the period holding `minutes`; nullptr outside every
  // period, and without a moment when there are several.
  const AppliedRating* At(std::optional<std::int64_t> minutes) const;

 private:
  struct Period {
    std::optional<std::int64_t> from;  // first minute held
    std::optional<std::int64_t> end;   // first minute after
    AppliedRating rating;
  };
  std::vector<Period> periods_;
  bool at_every_moment_ = false;
};

}  // namespace plot
