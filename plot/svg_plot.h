// The rating-curve picture: the gaugings, each fitted curve over the
// observed stages and the residuals, as one self-contained SVG document.
#pragma once

#include <optional>
#include <string>

#include "plot/models.h"
#include "plot/observation_file.h"

namespace plot {

// The SVG text: a title from the file's first header line, a panel of Q
// against H with the gaugings as points, the curves (a quadratic's stretch
// below Q = 0 dashed on a shaded band and named in the legend) and their
// equations in a legend, and a panel of Q observed - Q fitted against the
// same H axis. Uses no script, font file or other file. Nothing when the
// values cannot be placed on the page: a range, a margin or a residual passes
// the largest double, so that a position would be infinite or NaN.
std::optional<std::string> DrawRatingCurve(const std::string& file, const Gaugings& gaugings,
                                           const std::optional<PowerModel>& power,
                                           const std::optional<QuadraticModel>& quadratic);

}  // namespace plot
