#include "plot/rating/rating_apply.h"

#include <cmath>
#include <limits>

#include "plot/analysis/prediction_band.h"
#include "plot/base/output_text.h"
#include "plot/input/table_dates.h"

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

namespace {

// A period's bound: nothing for an open one (null, written as ""), the
// first minute of `text` or, for an end, the first minute after it.
Expected<std::optional<std::int64_t>> Bound(const std::string& text, bool end, const std::string& where) {
  if (text.empty()) return std::optional<std::int64_t>();
  const std::optional<std::int64_t> minutes = MinutesOfDate(text, DateForm::kIso);
  if (!minutes) return Failure{0, where + " " + Quoted(text) + " is no ISO 8601 date (2024-05-02 or 2024-05-02T12:30)"};
  if (!end) return std::optional<std::int64_t>(*minutes);
  // A day alone holds to its end; a time, to that minute's end.
  return std::optional<std::int64_t>(*minutes + (text.size() == 10 ? 24 * 60 : 1));
}

}  // namespace

Expected<RatingByDate> RatingByDate::Of(const RatingFile& file) {
  RatingByDate by_date;
  for (std::size_t i = 0; i < file.periods.size(); ++i) {
    const RatingPeriod& period = file.periods[i];
    const std::string where = "periods[" + std::to_string(i) + "]";
    if (period.segments.size() != 1) {
      return Failure{0, where + " holds several segments, which this qhfit-plot cannot apply yet"};
    }
    Period read{std::nullopt, std::nullopt, AppliedRating(period.segments[0])};
    if (file.periods.size() > 1 || period.has_validity) {
      const bool stated = period.has_validity;
      Expected<std::optional<std::int64_t>> from =
          Bound(stated ? period.valid_from : period.from, false, where + (stated ? ".valid_from" : ".from"));
      if (!from) return std::move(from).failure();
      Expected<std::optional<std::int64_t>> end =
          Bound(stated ? period.valid_to : period.to, true, where + (stated ? ".valid_to" : ".to"));
      if (!end) return std::move(end).failure();
      read.from = *from;
      read.end = *end;
      if (read.from && read.end && *read.end <= *read.from) return Failure{0, where + " ends before it begins"};
      // Overlapping periods would give a moment two ratings.
      if (!by_date.periods_.empty()) {
        const Period& last = by_date.periods_.back();
        if (!last.end || !read.from || *read.from < *last.end) {
          return Failure{0, where + " begins before periods[" + std::to_string(i - 1) +
                                "] ends; the periods go in order of time, apart"};
        }
      }
    }
    by_date.periods_.push_back(std::move(read));
  }
  if (by_date.periods_.empty()) return Failure{0, "holds no period"};
  by_date.at_every_moment_ = file.periods.size() == 1 && !file.periods[0].has_validity;
  return by_date;
}

const AppliedRating* RatingByDate::At(std::optional<std::int64_t> minutes) const {
  if (at_every_moment_) return &periods_.front().rating;
  if (!minutes) return nullptr;
  for (const Period& period : periods_) {
    if ((!period.from || *minutes >= *period.from) && (!period.end || *minutes < *period.end)) return &period.rating;
  }
  return nullptr;
}

}  // namespace plot
