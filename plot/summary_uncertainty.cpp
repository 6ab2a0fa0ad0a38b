/*
 * Gathers the uncertainty figures of a run into ordered lists, so that the summary formats need
 * not pick them from the fit results themselves. Each function tests the optional results it needs
 * and returns an empty list or nullopt when they are absent. The wording of the rating notes is
 * kept here too, in one table read by both lookup functions.
 */
#include "plot/summary_uncertainty.h"

#include <limits>

#include "plot/enum_words.h"
#include "plot/equation_text.h"
#include "plot/value_range.h"

namespace plot {

const char* BStateName(const RunResults& r) { return r.offset ? OffsetStateName(r.offset->state) : "given"; }

std::vector<UncertaintyView> PowerUncertainties(const RunResults& r) {
  std::vector<UncertaintyView> views;
  if (!r.power_uncertainty) return views;
  const PowerUncertainty& u = *r.power_uncertainty;
  if (u.b_estimated) {
    // Works on a copy: the standard error stays that of the fit, while both bounds are replaced by
    // the profile's. Without a profile interval they become NaN, so the fit's own bounds are never
    // shown in their place.
    Estimate b = u.b;
    const bool profile = r.offset && r.offset->has_interval;
    const double none = std::numeric_limits<double>::quiet_NaN();
    b.lower = profile ? r.offset->lower : none;
    b.upper = profile ? r.offset->upper : none;
    views.push_back({Parameter::kB, b});
  }
  views.push_back({Parameter::kLnA, u.ln_a});
  views.push_back({Parameter::kA, u.a});
  views.push_back({Parameter::kM, u.m});
  return views;
}

std::vector<UncertaintyView> QuadraticUncertainties(const RunResults& r) {
  if (!r.quadratic_uncertainty) return {};
  const QuadraticUncertainty& u = *r.quadratic_uncertainty;
  return {{Parameter::kA0, u.a0}, {Parameter::kA1, u.a1}, {Parameter::kA2, u.a2}};
}

std::optional<CentredView> CentredQuadratic(const RunResults& r) {
  if (!r.quadratic || !r.quadratic_uncertainty || r.gaugings->h.empty()) return std::nullopt;
  const Range& h = r.stages;
  const std::optional<QuadraticCentre> centre = CentreOf(h.min, h.max);
  if (!centre) return std::nullopt;
  // The coefficients are moved to the centre first, because the uncertainty step takes the moved
  // values as its estimates.
  const CentredCoefficients c = CentredAt(*r.quadratic, centre->h0);
  const CentredEstimates e = CentredUncertainty(*r.quadratic_uncertainty, centre->h0, c.c0, c.c1, c.c2);
  return CentredView{
      centre->h0, centre->text, {{Parameter::kC0, e.c0}, {Parameter::kC1, e.c1}, {Parameter::kC2, e.c2}}};
}

namespace {

// The second column is what RatingNoteName returns, the third what RatingNoteText returns; a new
// note needs a row here.
constexpr EnumWords<RatingNote> kRatingNotes[] = {
    {RatingNote::kNone, "", ""},
    {RatingNote::kNegative, "negative", "negative"},
    {RatingNote::kAtOrBelowB, "at_or_below_b", "H <= b"},
    {RatingNote::kNoB, "b_not_determined", "no b"},
};

}  // namespace

const char* RatingNoteName(RatingNote note) { return WordsOf(kRatingNotes, note).name; }

const char* RatingNoteText(RatingNote note) { return WordsOf(kRatingNotes, note).text; }

}  // namespace plot
