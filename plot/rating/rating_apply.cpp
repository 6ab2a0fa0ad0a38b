/*
 * Applies a rating read from a file to stages and moments. The constructor of AppliedRating
 * converts a period into the structures that the analysis functions read, and At evaluates them,
 * so discharge and band come from the same code as the fit's. RatingByDate::Of checks the periods'
 * bounds and order once, and its At then finds the period of a moment by a plain search.
 */
#include "plot/rating/rating_apply.h"

#include <cmath>
#include <limits>
#include <vector>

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

namespace {

// The file's design into the analysis's least squares of either size.
template <typename Fit>
void DesignInto(const RatingDesign& from, Fit& design) {
  design.n = from.n;
  design.regressors = static_cast<int>(from.mean.size());
  // The number of means sets the size throughout: the inverse needs as many rows and columns, and
  // the target must have room for them.
  for (std::size_t i = 0; i < from.mean.size(); ++i) {
    design.mean[i] = from.mean[i];
    for (std::size_t j = 0; j < from.mean.size(); ++j) design.inverse[i][j] = from.inverse[i][j];
  }
}

PowerUncertainty UncertaintyOf(const RatingSegment& segment) {
  // The band reads b, m, t, sigma and the design; the rest of the
  // uncertainty is the intervals of the parameters, which a stage needs not.
  PowerUncertainty u;
  u.b_estimated = segment.b_estimated;
  u.t95 = segment.t95;
  u.sigma = segment.sigma;
  u.m.value = segment.m;
  u.b.value = segment.b;
  DesignInto(segment.design, u.design);
  return u;
}

// What SegmentedQ and SegmentedBand read: the segments' ranges, a and m,
// b, the breakpoints and changes, t, sigma and the Jacobian's design.
SegmentedPower SegmentedPowerOf(const RatingPeriod& period) {
  // The period must have its joint fit and at least one segment. b, t, sigma and the degrees of
  // freedom are common to the segments and are read from the first.
  const RatingSegmentedFit& joint = *period.segmented;
  SegmentedPower fit;
  fit.segments = static_cast<int>(period.segments.size());
  const RatingSegment& first = period.segments.front();
  fit.b_estimated = first.b_estimated;
  fit.b.value = first.b;
  fit.t95 = first.t95;
  fit.sigma = first.sigma;
  fit.degrees_of_freedom = first.degrees_of_freedom;
  for (int i = 0; i < fit.segments; ++i) {
    const RatingSegment& s = period.segments[static_cast<std::size_t>(i)];
    Segment& segment = fit.segment[i];
    // The outer segments are opened to infinity so that stages beyond the gauged range still find
    // a segment; AppliedRating keeps the file's own ends for its flags.
    segment.from = i > 0 ? s.stage_from : -std::numeric_limits<double>::infinity();
    segment.to = i + 1 < fit.segments ? s.stage_to : std::numeric_limits<double>::infinity();
    segment.a.value = s.a;
    segment.m.value = s.m;
  }
  // The changes go with the breakpoints by index, so there must be at least as many of them.
  for (std::size_t j = 0; j < joint.breakpoints.size(); ++j) {
    const RatingBreakpoint& x = joint.breakpoints[j];
    fit.breakpoint[j] = {x.value, x.lower, x.upper, x.lower_open, x.upper_open};
    fit.change[j] = joint.changes[j];
  }
  // Without a design in the file the optional one stays empty.
  if (joint.has_design) DesignInto(joint.design, fit.design.emplace());
  return fit;
}

// What StagePowerQ and StagePowerBand read; b's row and column of the
// covariance, left out of the file without b estimated, are the fit's 0.
StagePower StagePowerOf(const RatingSegment& segment) {
  StagePower fit;
  fit.b = segment.b;
  fit.b_estimated = segment.b_estimated;
  fit.centre = segment.centre;
  fit.a.value = segment.a;
  fit.m.value = segment.m;
  fit.eta0.value = segment.eta0;
  fit.eta1.value = segment.eta1;
  fit.degrees_of_freedom = segment.degrees_of_freedom;
  fit.t95 = segment.t95;
  // Maps the file's compact rows to the fit's five places, of which 2 is b's. Without b estimated
  // the places are 0, 1, 3, 4, so the file's row 2 lands in row 3.
  std::vector<std::size_t> place = {0, 1};
  if (segment.b_estimated) place.push_back(2);
  place.insert(place.end(), {3, 4});
  for (std::size_t p = 0; p < place.size(); ++p) {
    for (std::size_t c = 0; c < place.size(); ++c) fit.covariance[place[p]][place[c]] = segment.covariance[p][c];
  }
  return fit;
}

}  // namespace

// Needs at least one segment. A joint fit is looked for first, then the error model's name; any
// other name is treated as a plain power curve. Just the members of the chosen kind are filled.
AppliedRating::AppliedRating(const RatingPeriod& period)
    : stage_from_(period.segments.front().stage_from),
      stage_to_(period.segments.back().stage_to),
      b_(period.segments.front().b) {
  const RatingSegment& first = period.segments.front();
  if (period.segmented) {
    kind_ = Kind::kSegmented;
    segmented_ = SegmentedPowerOf(period);
  } else if (first.error_model == "log_normal_stage") {
    kind_ = Kind::kStageError;
    stage_ = StagePowerOf(first);
  } else {
    model_.a = first.a;
    model_.b = first.b;
    model_.m = first.m;
    uncertainty_ = UncertaintyOf(first);
  }
}

AppliedQ AppliedRating::At(double h) const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Before the test against b, whose negated comparison is also true for NaN and would give a
  // missing stage the wrong flag.
  if (std::isnan(h)) return {kNaN, kNaN, kNaN, StageFlag::kNoStage};
  if (!(h > b_)) return {kNaN, kNaN, kNaN, StageFlag::kAtOrBelowB};
  AppliedQ applied{kNaN, kNaN, kNaN, StageFlag::kNone};
  Band band;
  switch (kind_) {
    case Kind::kPower:
      applied.q = PowerQ(model_, h);
      band = PowerBand(uncertainty_, h, applied.q);
      break;
    case Kind::kSegmented:
      applied.q = SegmentedQ(segmented_, h);
      band = SegmentedBand(segmented_, h, applied.q);
      break;
    case Kind::kStageError:
      applied.q = StagePowerQ(stage_, h);
      band = StagePowerBand(stage_, h);
      break;
  }
  // A flag does not withhold the result: q and its band are still given outside the range. The
  // ends belong to it: with b = 0.2 and a range of 0.5 to 2, a stage of 2 has no flag, 0.3 is
  // extrapolated below, and 0.2 has no discharge.
  if (h < stage_from_) applied.flag = StageFlag::kBelowRange;
  if (h > stage_to_) applied.flag = StageFlag::kAboveRange;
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
    Period read{std::nullopt, std::nullopt, AppliedRating(period)};
    // A single period without a stated validity holds at every moment, so its dates are not even
    // parsed and cannot fail.
    if (file.periods.size() > 1 || period.has_validity) {
      // The stated validity is used where there is one, `from` and `to` otherwise; the message
      // names the member that was read.
      const bool stated = period.has_validity;
      Expected<std::optional<std::int64_t>> from =
          Bound(stated ? period.valid_from : period.from, false, where + (stated ? ".valid_from" : ".from"));
      if (!from) return std::move(from).failure();
      Expected<std::optional<std::int64_t>> end =
          Bound(stated ? period.valid_to : period.to, true, where + (stated ? ".valid_to" : ".to"));
      if (!end) return std::move(end).failure();
      read.from = *from;
      read.end = *end;
      // Equal is refused too: with an exclusive end such a period would hold no moment.
      if (read.from && read.end && *read.end <= *read.from) return Failure{0, where + " ends before it begins"};
      // Overlapping periods would give a moment two ratings.
      if (!by_date.periods_.empty()) {
        const Period& last = by_date.periods_.back();
        // An open end before it or an open start here would overlap as well. Touching is allowed:
        // a period to 2024-05-02 and the next from 2024-05-03 share the same minute as end and
        // start. Comparing with the last period is enough, since the earlier ones are already in
        // order.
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

// The pointer leads into this object's own periods, so it holds no longer than they do. Null means
// no date was given or the moment falls in a gap or outside the periods.
const AppliedRating* RatingByDate::At(std::optional<std::int64_t> minutes) const {
  if (at_every_moment_) return &periods_.front().rating;
  if (!minutes) return nullptr;
  for (const Period& period : periods_) {
    // The start is included and the end is not, so where two periods touch, the moment belongs to
    // the later one.
    if ((!period.from || *minutes >= *period.from) && (!period.end || *minutes < *period.end)) return &period.rating;
  }
  return nullptr;
}

}  // namespace plot
