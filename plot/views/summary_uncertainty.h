// What the summary formats show of the fits' uncertainty and of the
// estimate of b, gathered once like model_views.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/model_kinds.h"
#include "plot/analysis/run_results.h"
#include "plot/analysis/uncertainty_views.h"

namespace plot {

// How b came about: "given", or the name of the estimate's state
// (OffsetStateName).
const char* BStateName(const RunResults& results);

// The quadratic as the picture writes it at a high datum, about a round
// stage H0 (plot/analysis/equation_text.h): c0, c1, c2 with their uncertainty;
// nothing when it is written about H = 0 or has no uncertainty.
struct CentredView {
  double h0 = 0.0;
  std::string h0_text;
  std::vector<UncertaintyView> views;  // c0, c1, c2
};
std::optional<CentredView> CentredQuadratic(const RunResults& results);

// The name of a table note in CSV and JSON: "", "negative", "at_or_below_b", "b_not_determined".
const char* RatingNoteName(RatingNote note);
// What the rating table says in place of a discharge for people: "negative",
// "H <= b", "no b"; "" for kNone.
const char* RatingNoteText(RatingNote note);

}  // namespace plot
