#include "plot/picture/svg_periods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/rating_periods.h"
#include "plot/base/output_text.h"
#include "plot/input/table_file.h"

namespace plot {

namespace svg {

namespace {

// Purple, dark gold, dark cyan, magenta, brown: told apart from each other
// and from every colour the picture has besides.
constexpr std::array<const char*, kMostPeriods> kPeriodColours = {"#7b3294", "#b8860b", "#00838f", "#c2185b",
                                                                  "#6d4c41"};

// The period's curve in the run of all: its residuals at the gaugings of
// `from` .. `from` + its own count, and at its own left out among all those
// left out (`left_out_at`), NaN at every other.
Curve PeriodCurve(Curve curve, std::size_t k, std::size_t from, std::size_t all,
                  const std::vector<std::size_t>& left_out_at, std::size_t all_left_out) {
  curve.name = "period " + std::to_string(k + 1);
  curve.colour = PeriodColour(k);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> residuals(all, nan);
  std::copy(curve.residuals.begin(), curve.residuals.end(), residuals.begin() + static_cast<std::ptrdiff_t>(from));
  curve.residuals = std::move(residuals);
  std::vector<double> left_out(all_left_out, nan);
  for (std::size_t i = 0; i < left_out_at.size() && i < curve.left_out_residuals.size(); ++i) {
    if (left_out_at[i] < all_left_out) left_out[left_out_at[i]] = curve.left_out_residuals[i];
  }
  curve.left_out_residuals = std::move(left_out);
  // Each period's band is on its own page: two to five translucent bands
  // over each other mix into colours of no period and hide where the
  // curves part, which is what this picture is for.
  curve.band.clear();
  curve.band_beyond = {};
  curve.below.clear();
  curve.above.clear();
  return curve;
}

}  // namespace

const char* PeriodColour(std::size_t k) { return kPeriodColours[k % kPeriodColours.size()]; }

}  // namespace svg

Expected<std::string> DrawPeriods(const std::vector<PeriodView>& periods, const PictureOptions& options) {
  using namespace svg;
  const RunResults& first = *periods.front().results;
  Gaugings all;
  all.title = first.gaugings->title;
  all.h_unit = first.gaugings->h_unit;
  all.q_unit = first.gaugings->q_unit;
  Gaugings left_out;
  std::vector<std::int64_t> dates;
  std::vector<std::int64_t> left_out_dates;
  std::vector<std::string> colours;
  // Where each period's own left out go among all left out: those dated
  // within it (by the on/off column or --exclude), and, once, those without
  // a date, which every period leaves out.
  std::vector<std::vector<std::size_t>> left_out_at(periods.size());
  Range stages = first.stages;
  Range discharges = first.discharges;
  for (std::size_t k = 0; k < periods.size(); ++k) {
    const RunResults& r = *periods[k].results;
    const Gaugings& g = *r.gaugings;
    if (!r.dates || r.dates->size() != g.h.size()) return Failure{0, "a period's gaugings have no dates"};
    all.h.insert(all.h.end(), g.h.begin(), g.h.end());
    all.q.insert(all.q.end(), g.q.begin(), g.q.end());
    dates.insert(dates.end(), r.dates->begin(), r.dates->end());
    colours.insert(colours.end(), g.h.size(), PeriodColour(k));
    stages = {std::min(stages.min, r.stages.min), std::max(stages.max, r.stages.max)};
    discharges = {std::min(discharges.min, r.discharges.min), std::max(discharges.max, r.discharges.max)};
    if (!r.left_out || !r.left_out_dates) continue;
    for (std::size_t i = 0; i < r.left_out->h.size(); ++i) {
      const std::int64_t date = (*r.left_out_dates)[i];
      const bool own = WithinPeriod(periods[k].period, date) || (k == 0 && date == kNoDate);
      left_out_at[k].push_back(own ? left_out.h.size() : std::numeric_limits<std::size_t>::max());
      if (!own) continue;
      left_out.h.push_back(r.left_out->h[i]);
      left_out.q.push_back(r.left_out->q[i]);
      left_out_dates.push_back(date);
    }
  }
  RunResults results;
  results.file = first.file;
  results.gaugings = &all;
  results.read = first.read;
  if (!left_out.h.empty()) {
    results.left_out = &left_out;
    results.left_out_dates = &left_out_dates;
  }
  results.dates = &dates;
  results.stages = stages;
  results.discharges = discharges;

  PeriodsLook look;
  PictureOptions own = options;
  own.power_band.clear();
  own.quadratic_band.clear();
  own.segmented_band.clear();
  own.stage_from = own.stage_to = std::numeric_limits<double>::quiet_NaN();
  std::size_t from = 0;
  std::string b;
  for (std::size_t k = 0; k < periods.size(); ++k) {
    const RunResults& r = *periods[k].results;
    // The period's first curve: the power law (in its segments) when it was
    // asked, else the quadratic; the other model is on the period's page.
    std::vector<Curve> curves = CurvesOf(r, own);
    // A period whose power law has no fit is not drawn as its quadratic,
    // which would read as its power law.
    if (r.power.not_fitted()) curves.clear();
    if (curves.empty()) {
      const std::string why = r.power.not_fitted() ? r.power.reason().substr(0, r.power.reason().find(':')) : "";
      look.missing.push_back("period " + std::to_string(k + 1) + ": not drawn" + (why.empty() ? "" : ", " + why));
    } else {
      look.curves.push_back(
          PeriodCurve(std::move(curves.front()), k, from, all.h.size(), left_out_at[k], left_out.h.size()));
      Curve& curve = look.curves.back();
      curve.equation = XmlText(periods[k].Dates()) + ", " + curve.equation;
      // One b on the axis of the log-log view, which is drawn with a b typed alone.
      if (b.empty()) b = curve.b;
      if (look.curves.size() > 1) curve.b.clear();
      if (r.power) look.offset = r.power->b;
      if (r.segmented && r.segmented->segments > 1 && !curve.segment_equations.empty()) {
        look.segmented.push_back(&*r.segmented);
      }
      look.residual_curves.push_back(curve);
      look.residual_curves.back().name = std::to_string(k + 1);
    }
    from += r.gaugings->h.size();
  }
  if (!b.empty()) look.b_text = " \u00b7 b = " + DisplayNumber(b) + (options.b_given ? " (given)" : " (estimated)");
  if (!options.b_given) look.b_text = " \u00b7 b estimated in each period";
  const std::optional<DateScale> scale = DateScaleOf(dates, left_out_dates);
  if (!scale) return Failure{0, "a period's gaugings have no dates"};
  look.dates = *scale;
  look.dates.colours = std::move(colours);
  for (std::size_t k = 1; k < periods.size(); ++k) {
    if (periods[k].period.from) look.dates.boundaries.push_back(*periods[k].period.from);
  }
  return DrawRatingPicture(results, options, &look);
}

}  // namespace plot
