// Each fitted model's 95 % prediction band, sampled along the observed
// stages for the picture to shade.
#pragma once

#include "plot/analysis/run_results.h"
#include "plot/views/picture_options.h"

namespace plot {

// Fills the options' bands (power_band, quadratic_band, segmented_band,
// stage_error_band) from the models and their uncertainty in `results`; a
// model without uncertainty gets no band, and stages without bounds (none
// at or below b, none without degrees of freedom) are left out. Cannot fail.
void AddPredictionBands(const RunResults& results, PictureOptions& options);

}  // namespace plot
