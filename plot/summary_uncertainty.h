// What the summary formats show of the fits' uncertainty and of the
// estimate of b, gathered once like summary_view.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/model_kinds.h"
#include "plot/summary.h"

namespace plot {

// How b came about: "given", or the name of the estimate's state
// (OffsetStateName).
const char* BStateName(const RunResults& results);

// One parameter's uncertainty as the formats list it.
struct UncertaintyView {
  Parameter parameter;
  Estimate estimate;
};

// The power model's parameters with their uncertainty: b first when
// estimated (se from the Jacobian, the interval the profile's), then ln a,
// a, m; empty when the power model was not fitted.
std::vector<UncertaintyView> PowerUncertainties(const RunResults& results);

// a0, a1, a2; empty when the quadratic was not fitted.
std::vector<UncertaintyView> QuadraticUncertainties(const RunResults& results);

// The quadratic as the picture writes it at a high datum, about a round
// stage H0 (plot/equation_text.h): c0, c1, c2 with their uncertainty;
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
