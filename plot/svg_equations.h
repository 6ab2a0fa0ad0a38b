// The fitted equations as the legend shows them, rounded to four
// significant digits with true minus signs.
#pragma once

#include <string>

#include "plot/models.h"

namespace plot::svg {

// XML with the exponent raised in a tspan.  a 2, b 0.3, m 1.5 -> Q = 2·(H − 0.3)<tspan ...>1.5</tspan>
std::string PowerEquation(const PowerModel& model);

// Plain text, to be escaped.  1, -2, 3 -> Q = 1 − 2·H + 3·H²
std::string QuadraticEquation(const QuadraticModel& model);

}  // namespace plot::svg
