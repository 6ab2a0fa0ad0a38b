// The fits' uncertainty as named lists, in the order every output shows
// them; the analysis checks them for values that are not finite.
#pragma once

#include <vector>

#include "plot/analysis/model_kinds.h"
#include "plot/analysis/run_results.h"

namespace plot {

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

}  // namespace plot
