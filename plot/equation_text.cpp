#include "plot/equation_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "fit/power.h"
#include "plot/log_axis.h"
#include "plot/output_text.h"
#include "textio/numbers.h"

namespace plot {

namespace {

constexpr int kFewestDigits = 4;
constexpr int kAllDigits = 17;
constexpr int kEvenStages = 65;

std::string Digits(double value, int significant) {
  if (significant >= kAllDigits || !std::isfinite(value)) return ShortestText(value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
  return std::string(buffer, result.ptr);
}

double Read(const std::string& text) {
  double value = fit::default_nan();
  textio::TextToReal(text, &value);
  return value;
}

// The gaugings' stages and an even spread between their ends.
std::vector<double> CheckedStages(std::span<const double> stages) {
  std::vector<double> checked(stages.begin(), stages.end());
  if (stages.empty()) return checked;
  const auto [low, high] = std::minmax_element(stages.begin(), stages.end());
  for (int k = 0; k < kEvenStages; ++k) checked.push_back(*low + (*high - *low) * k / (kEvenStages - 1));
  return checked;
}

// True when `printed` stays within the tolerance of `fitted` at every stage,
// measured against the fitted value or `floor` times the largest one.
template <typename Printed, typename Fitted>
bool Within(std::span<const double> stages, Printed printed, Fitted fitted, double floor) {
  double largest = 0.0;
  for (double h : stages) largest = std::max(largest, std::fabs(fitted(h)));
  for (double h : stages) {
    const double f = fitted(h);
    const double scale = std::max(std::fabs(f), largest * floor);
    if (!(std::fabs(printed(h) - f) <= kEquationTolerance * scale)) return false;
  }
  return true;
}

std::string Signed(const std::string& ascii, bool first) {
  const bool negative = ascii.starts_with('-');
  const std::string magnitude = DisplayNumber(negative ? ascii.substr(1) : ascii);
  if (first) return negative ? "\u2212" + magnitude : magnitude;
  return (negative ? " \u2212 " : " + ") + magnitude;
}

std::string Superscript(std::string_view digits) {
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string text;
  for (char c : digits) {
    if (c == '-') text += "\u207b";
    if (c >= '0' && c <= '9') text += kDigits[c - '0'];
  }
  return text;
}

}  // namespace

std::string DisplayNumber(const std::string& ascii) {
  std::string text = ascii;
  std::string exponent;
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    std::string digits = text.substr(e + 1);
    text.erase(e);
    const bool negative = digits.starts_with('-');
    digits.erase(0, digits.find_first_not_of("+-0"));
    exponent = "\u00b710" + Superscript((negative ? "-" : "") + digits);
  }
  if (text.starts_with('-')) text.replace(0, 1, "\u2212");
  return text + exponent;
}

PowerEquation PrintPower(const PowerModel& model, std::span<const double> stages, bool b_given) {
  const std::vector<double> checked = CheckedStages(stages);
  PowerEquation equation;
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation = {Digits(model.a, digits), b_given ? ShortestText(model.b) : Digits(model.b, digits),
                Digits(model.m, digits)};
    if (Within(
            checked, [&](double h) { return EvaluatePrinted(equation, h); }, [&](double h) { return PowerQ(model, h); },
            0.0))
      break;
  }
  return equation;
}

QuadraticEquation PrintQuadratic(const QuadraticModel& model, std::span<const double> stages) {
  const std::vector<double> checked = CheckedStages(stages);
  QuadraticEquation equation;
  double h0 = 0.0;
  if (!stages.empty()) {
    const auto [low, high] = std::minmax_element(stages.begin(), stages.end());
    const double spread = *high - *low;
    equation.centred = *low > spread;
    if (equation.centred) {
      const int unit_decade = (spread > 0 ? DecadeOf(spread) : DecadeOf(std::fabs(*low))) - 1;
      const double unit = DecadeValue(unit_decade);
      equation.h0 = FixedText(std::round((*low + spread / 2) / unit) * unit, std::max(0, -unit_decade));
      h0 = Read(equation.h0);
    }
  }
  const double c0 = equation.centred ? QuadraticQ(model, h0) : model.a0;
  const double c1 = equation.centred ? model.a1 + 2.0 * model.a2 * h0 : model.a1;
  const double c2 = model.a2;
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation.c0 = Digits(c0, digits);
    equation.c1 = Digits(c1, digits);
    equation.c2 = Digits(c2, digits);
    if (Within(
            checked, [&](double h) { return EvaluatePrinted(equation, h); },
            [&](double h) { return QuadraticQ(model, h); }, kEquationTolerance))
      break;
  }
  return equation;
}

double EvaluatePrinted(const PowerEquation& equation, double h) {
  return Read(equation.a) * fit::power(h - Read(equation.b), Read(equation.m));
}

double EvaluatePrinted(const QuadraticEquation& equation, double h) {
  const double x = equation.centred ? h - Read(equation.h0) : h;
  return Read(equation.c0) + Read(equation.c1) * x + Read(equation.c2) * fit::power(x, 2.0);
}

std::string PowerEquationText(const PowerEquation& equation, const std::string& sup_open,
                              const std::string& sup_close) {
  const bool plain = Read(equation.b) == 0;
  const std::string base =
      plain ? "H" : "(H" + Signed(equation.b.starts_with('-') ? equation.b.substr(1) : "-" + equation.b, false) + ")";
  return "Q = " + Signed(equation.a, true) + "\u00b7" + base + sup_open + Signed(equation.m, true) + sup_close;
}

std::string QuadraticEquationText(const QuadraticEquation& equation) {
  const std::string x = equation.centred ? "(H \u2212 " + DisplayNumber(equation.h0) + ")" : "H";
  return "Q = " + Signed(equation.c0, true) + Signed(equation.c1, false) + "\u00b7" + x + Signed(equation.c2, false) +
         "\u00b7" + x + "\u00b2";
}

}  // namespace plot
