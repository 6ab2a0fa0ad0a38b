// The fitted equations as the legend shows them: the exact equations of
// plot/analysis/equation_text.h in SVG markup.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/models.h"

namespace plot::svg {

// XML with the exponent raised in a tspan.
//   a 29.3189418612, b 0.3, m 1.7378044142 -> Q = 29.32·(H − 0.3)<tspan ...>1.738</tspan>
std::string PowerEquationMarkup(const plot::PowerEquation& printed);

// H less the printed b, as the axis of the log-log view is titled: a
// negative b is added.  "0.3689" -> "H − 0.3689";  "-7.471" -> "H + 7.471"
std::string OffsetStage(const std::string& b);

}  // namespace plot::svg
