/*
 * Passes the models to the shared equation printer and adds only the SVG markup: the power
 * exponent is wrapped in a raised, smaller tspan, while the quadratic needs none.
 */
#include "plot/svg_equations.h"

#include "plot/equation_text.h"

namespace plot::svg {

std::string PowerEquation(const PowerModel& model, std::span<const double> stages, bool b_given, unsigned threads) {
  return PowerEquationText(PrintPower(model, stages, b_given, threads), "<tspan dy=\"-7\" font-size=\"11\">",
                           "</tspan>");
}

std::string QuadraticEquation(const QuadraticModel& model, std::span<const double> stages, unsigned threads) {
  return QuadraticEquationText(PrintQuadratic(model, stages, threads));
}

}  // namespace plot::svg
