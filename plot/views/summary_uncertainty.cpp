#include "plot/views/summary_uncertainty.h"

#include <limits>
#include "plot/analysis/equation_text.h"
#include "plot/base/enum_words.h"
#include "plot/base/value_range.h"

namespace plot {

const char* BStateName(const RunResults& r) { return r.offset ? OffsetStateName(r.offset->state) : "given"; }

std::optional<CentredView> CentredQuadratic(const RunResults& r) {
  if (!r.quadratic || !r.quadratic_uncertainty || r.gaugings->h.empty()) return std::nullopt;
  const Range& h = r.stages;
  const std::optional<QuadraticCentre> centre = CentreOf(h.min, h.max);
  if (!centre) return std::nullopt;
  const CentredCoefficients c = CentredAt(*r.quadratic, centre->h0);
  const CentredEstimates e = CentredUncertainty(*r.quadratic_uncertainty, centre->h0, c.c0, c.c1, c.c2);
  return CentredView{
      centre->h0, centre->text, {{Parameter::kC0, e.c0}, {Parameter::kC1, e.c1}, {Parameter::kC2, e.c2}}};
}

namespace {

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
