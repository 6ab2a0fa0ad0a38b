/*
 * Wraps the shared equation text in SVG markup for its exponent, and words the stage offset
 * without a double minus sign.
 */
#include "plot/picture/svg_equations.h"

#include "plot/analysis/equation_text.h"

namespace plot::svg {

std::string PowerEquationMarkup(const plot::PowerEquation& printed) {
  return PowerEquationText(printed, "<tspan dy=\"-6\" font-size=\"13\">", "</tspan>");
}

std::string OffsetStage(const std::string& b) {
  if (b.starts_with('-')) return "H + " + DisplayNumber(b.substr(1));
  return "H \u2212 " + DisplayNumber(b);
}

}  // namespace plot::svg
