#include "plot/svg_equations.h"

#include <cmath>

#include "plot/output_text.h"

namespace plot::svg {

namespace {

std::string Signed(double value, bool first) {
  const std::string magnitude = RoundedText(std::fabs(value), 4);
  if (first) return value < 0 ? "\u2212" + magnitude : magnitude;
  return (value < 0 ? " \u2212 " : " + ") + magnitude;
}

}  // namespace

std::string PowerEquation(const PowerModel& p) {
  std::string base = "H";
  if (p.b != 0) base = "(H" + Signed(-p.b, false) + ")";
  return "Q = " + RoundedText(p.a, 4) + "\u00b7" + base + "<tspan dy=\"-7\" font-size=\"11\">" + RoundedText(p.m, 4) +
         "</tspan>";
}

std::string QuadraticEquation(const QuadraticModel& m) {
  return "Q = " + Signed(m.a0, true) + Signed(m.a1, false) + "\u00b7H" + Signed(m.a2, false) + "\u00b7H\u00b2";
}

}  // namespace plot::svg
