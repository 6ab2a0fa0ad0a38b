/*
 * Shortens fitted curves to printed equations by trial and reading back. The Print functions write
 * the coefficients with 4 significant digits, parse the texts again, compare the result with the
 * fitted curve and add a digit until it is close enough. CheckedStages supplies the stages for a
 * curve and Within the verdict; a stage error's sigma is compared at the two ends alone. The ASCII
 * texts are then the source for all later steps: EvaluatePrinted parses them, and the Text
 * functions set them out for a reader.
 */
#include "plot/analysis/equation_text.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "fit/agreement_measures.h"
#include "fit/power.h"
#include "plot/base/decades.h"
#include "plot/base/even_stages.h"
#include "plot/base/figure_text.h"
#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"
#include "plot/base/portable_math.h"
#include "textio/numbers.h"

namespace plot {

namespace {

constexpr int kFewestDigits = 4;
// Seventeen significant digits tell any two doubles apart, so from this count on Digits returns
// the shortest text instead.
constexpr int kAllDigits = 17;
constexpr int kEvenStages = 65;

// General format drops trailing zeros: 4 digits of 29.3189 give "29.32", but 4 digits of 2 give
// "2". At most 16 digits reach to_chars, so the buffer cannot run out.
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

// The stages a printed equation is held to, walked in parts on up to
// `threads` threads: a station of millions of gaugings costs a power or
// two a stage for every number of digits tried. The largest fitted value
// and the verdict are the same whatever the order. An even spread between
// the stages' ends is checked beside the stages themselves.
class CheckedStages {
 public:
  // Keeps a view, so the caller's stages must outlive the object. Without stages there are no even
  // ones either, and All is then true for any test.
  CheckedStages(std::span<const double> stages, const Range& ends, unsigned threads)
      : stages_(stages),
        even_(stages.empty() ? std::vector<double>() : EvenStages(ends.min, ends.max, kEvenStages)),
        threads_(threads) {}

  // True when every stage gives true.
  template <typename Test>
  bool All(Test test) const {
    std::atomic<bool> all{true};
    ParallelFor(stages_.size(), threads_, [&](std::size_t from, std::size_t to) {
      // Lets the other parts stop soon after one failure. Relaxed order is enough, as a part that
      // sees the flag late only runs some tests more.
      for (std::size_t i = from; i < to && all.load(std::memory_order_relaxed); ++i) {
        if (!test(stages_[i])) all.store(false, std::memory_order_relaxed);
      }
    });
    return all.load() && std::all_of(even_.begin(), even_.end(), test);
  }

  // The largest of value(h) over the stages; NaN values are passed over.
  template <typename Value>
  double Largest(Value value) const {
    double largest = ParallelReduce(
        stages_.size(), threads_, 0.0,
        [&](std::size_t from, std::size_t to) {
          double part = 0.0;
          // `part` must stay the first argument: std::max returns its first when the comparison
          // with NaN is false, which is how NaN is passed over.
          for (std::size_t i = from; i < to; ++i) part = std::max(part, value(stages_[i]));
          return part;
        },
        [](double largest, double part) { return std::max(largest, part); });
    for (double h : even_) largest = std::max(largest, value(h));
    return largest;
  }

 private:
  std::span<const double> stages_;
  std::vector<double> even_;
  unsigned threads_;
};

// The printed texts read back once, for evaluating at many stages.
struct PrintedPower {
  explicit PrintedPower(const PowerEquation& equation)
      : a(Read(equation.a)), b(Read(equation.b)), m(Read(equation.m)) {}
  double operator()(double h) const { return a * fit::power(h - b, m); }
  double a, b, m;
};

struct PrintedQuadratic {
  explicit PrintedQuadratic(const QuadraticEquation& equation)
      : centred(equation.centred),
        h0(equation.centred ? Read(equation.h0) : 0.0),
        c0(Read(equation.c0)),
        c1(Read(equation.c1)),
        c2(Read(equation.c2)) {}
  double operator()(double h) const {
    const double x = centred ? h - h0 : h;
    return c0 + c1 * x + c2 * fit::power(x, 2.0);
  }
  bool centred;
  double h0, c0, c1, c2;
};

// True when `printed` stays within the tolerance of `fitted` at every stage,
// measured against the fitted value or `floor` times `largest`, the largest
// fitted value in magnitude.
template <typename Printed, typename Fitted>
bool Within(const CheckedStages& stages, Printed printed, Fitted fitted, double largest, double floor) {
  return stages.All([&](double h) {
    const double f = fitted(h);
    const double scale = std::max(std::fabs(f), largest * floor);
    // A NaN on either side makes this false and sends the caller on to more digits. With largest
    // 500 and floor 0.001 the scale is at least 0.5, so where the fitted value is 0 an error of
    // 0.0005 still passes; with floor 0 none would.
    return std::fabs(printed(h) - f) <= kEquationTolerance * scale;
  });
}

std::string Signed(const std::string& ascii, bool first) {
  const bool negative = ascii.starts_with('-');
  const std::string magnitude = DisplayNumber(negative ? ascii.substr(1) : ascii);
  if (first) return negative ? "\u2212" + magnitude : magnitude;
  return (negative ? " \u2212 " : " + ") + magnitude;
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
    // Takes off the sign and the padding zeros together, so "-07" becomes "7"; the minus was noted
    // before and is put back in front.
    digits.erase(0, digits.find_first_not_of("+-0"));
    exponent = "\u00b710" + Superscript((negative ? "-" : "") + digits);
  }
  if (text.starts_with('-')) text.replace(0, 1, "\u2212");
  return text + exponent;
}

PowerEquation PrintPower(const PowerModel& model, std::span<const double> stages, const Range& ends, bool b_given,
                         unsigned threads) {
  const CheckedStages checked(stages, ends, threads);
  const auto fitted = [&](double h) { return PowerQ(model, h); };
  PowerEquation equation;
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation = {Digits(model.a, digits), b_given ? ShortestText(model.b) : Digits(model.b, digits),
                Digits(model.m, digits)};
    // NaN coefficients never pass, so the loop runs out and leaves the texts of the last count in
    // `equation`.
    if (Within(checked, PrintedPower(equation), fitted, 0.0, 0.0)) break;
  }
  return equation;
}

SegmentedEquation PrintSegmented(const SegmentedPower& fit, std::span<const double> stages, const Range& ends,
                                 bool b_given) {
  // Each segment is held to its own stages, where its equation is the one
  // the curve follows.
  std::vector<std::vector<double>> inside(fit.segments);
  // The checks below keep views into these lists, so `inside` must be filled before they are made
  // and left unchanged afterwards.
  for (double h : stages) inside[SegmentAt(fit, h)].push_back(h);
  std::vector<CheckedStages> checked;
  checked.reserve(fit.segments);
  for (int i = 0; i < fit.segments; ++i) {
    const Segment& s = fit.segment[i];
    // The first segment has no break below it and the last none above, so the ends stand in there:
    // a break at 2 over 1 .. 4 gives 1 .. 2 and 2 .. 4.
    const Range own{i == 0 ? ends.min : std::max(ends.min, s.from), i + 1 == fit.segments ? ends.max : std::min(ends.max, s.to)};
    checked.emplace_back(inside[i], own, 1);
  }
  SegmentedEquation equation;
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation = {};
    bool within = true;
    const std::string b = b_given ? ShortestText(fit.b.value) : Digits(fit.b.value, digits);
    for (int i = 0; i < fit.segments; ++i) {
      const Segment& s = fit.segment[i];
      equation.segments.push_back({Digits(s.a.value, digits), b, Digits(s.m.value, digits)});
      const auto fitted = [&](double h) { return fit::fitted_power_law(h, s.a.value, fit.b.value, s.m.value); };
      within = within && Within(checked[i], PrintedPower(equation.segments.back()), fitted, 0.0, 0.0);
    }
    for (int j = 0; j + 1 < fit.segments; ++j) equation.breakpoints.push_back(Digits(fit.breakpoint[j].value, digits));
    if (within) break;
  }
  return equation;
}

// Needs at least one breakpoint and i from 0 to their count, as the last segment reads the
// breakpoint before it.
std::string SegmentRangeText(const std::vector<std::string>& breakpoints, int i) {
  const std::size_t at = static_cast<std::size_t>(i);
  std::string text;
  if (at > 0) text = DisplayNumber(breakpoints[at - 1]) + (at < breakpoints.size() ? " \u2264 H" : "");
  if (at < breakpoints.size()) return (at > 0 ? text : std::string("H")) + " < " + DisplayNumber(breakpoints[at]);
  return "H \u2265 " + DisplayNumber(breakpoints[at - 1]);
}

std::optional<QuadraticCentre> CentreOf(double low, double high) {
  const double spread = high - low;
  // Negated so that a NaN end also gives nothing.
  if (!(low > spread)) return std::nullopt;
  // For 100 .. 130 the spread 30 has decade 1, so the unit is 1 and the middle is written "115".
  // Equal stages have no decade of spread, so that of the stage itself is used: 250 alone has unit
  // 10 and gives "250".
  const int unit_decade = (spread > 0 ? DecadeOf(spread) : DecadeOf(std::fabs(low))) - 1;
  const double unit = DecadeValue(unit_decade);
  QuadraticCentre centre;
  centre.text = FixedText(std::round((low + spread / 2) / unit) * unit, std::max(0, -unit_decade));
  // Read back from the text, so that the coefficients are taken about exactly the stage that is
  // printed.
  centre.h0 = Read(centre.text);
  return centre;
}

// Q = 1 + 2H + 3H^2 about H = 2 gives 17, 14 and 3; at H = 3 both forms give 34.
CentredCoefficients CentredAt(const QuadraticModel& model, double h0) {
  return {QuadraticQ(model, h0), model.a1 + 2.0 * model.a2 * h0, model.a2};
}

QuadraticEquation PrintQuadratic(const QuadraticModel& model, std::span<const double> stages, const Range& ends,
                                 unsigned threads) {
  const CheckedStages checked(stages, ends, threads);
  QuadraticEquation equation;
  double h0 = 0.0;
  if (!stages.empty()) {
    if (const std::optional<QuadraticCentre> centre = CentreOf(ends.min, ends.max)) {
      equation.centred = true;
      equation.h0 = centre->text;
      h0 = centre->h0;
    }
  }
  const CentredCoefficients c = equation.centred ? CentredAt(model, h0) : CentredCoefficients{model.a0, model.a1, model.a2};
  const double c0 = c.c0;
  const double c1 = c.c1;
  const double c2 = c.c2;
  const auto fitted = [&](double h) { return QuadraticQ(model, h); };
  // A quadratic can cross zero within the stages, where a tolerance relative to the fitted value
  // alone shrinks to nothing; the largest value gives Within its floor.
  const double largest = checked.Largest([&](double h) { return std::fabs(fitted(h)); });
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation.c0 = Digits(c0, digits);
    equation.c1 = Digits(c1, digits);
    equation.c2 = Digits(c2, digits);
    if (Within(checked, PrintedQuadratic(equation), fitted, largest, kEquationTolerance)) break;
  }
  return equation;
}

double EvaluatePrinted(const PowerEquation& equation, double h) { return PrintedPower(equation)(h); }

double EvaluatePrinted(const QuadraticEquation& equation, double h) { return PrintedQuadratic(equation)(h); }

std::string PowerEquationText(const PowerEquation& equation, const std::string& sup_open,
                              const std::string& sup_close) {
  const bool plain = Read(equation.b) == 0;
  // The form is H minus b, so the sign of b is turned before Signed sees it: "0.3" gives "(H −
  // 0.3)" and "-2.5" gives "(H + 2.5)".
  const std::string base =
      plain ? "H" : "(H" + Signed(equation.b.starts_with('-') ? equation.b.substr(1) : "-" + equation.b, false) + ")";
  return "Q = " + Signed(equation.a, true) + "\u00b7" + base + sup_open + Signed(equation.m, true) + sup_close;
}

std::string QuadraticEquationText(const QuadraticEquation& equation) {
  // The minus can be fixed because CentreOf accepts only a lowest stage above the spread, which
  // makes H0 positive.
  const std::string x = equation.centred ? "(H \u2212 " + DisplayNumber(equation.h0) + ")" : "H";
  return "Q = " + Signed(equation.c0, true) + Signed(equation.c1, false) + "\u00b7" + x + Signed(equation.c2, false) +
         "\u00b7" + x + "\u00b2";
}

StageErrorEquation PrintStageError(const StagePower& fit, std::span<const double> stages, const Range& ends,
                                   unsigned threads) {
  PowerModel curve;
  curve.a = fit.a.value;
  curve.b = fit.b;
  curve.m = fit.m.value;
  StageErrorEquation equation{PrintPower(curve, stages, ends, !fit.b_estimated, threads), {}, {}, {}};
  for (int digits = kFewestDigits; digits <= kAllDigits; ++digits) {
    equation.eta0 = Digits(fit.eta0.value, digits);
    equation.eta1 = Digits(fit.eta1.value, digits);
    equation.centre = Digits(fit.centre, digits);
    const double eta0 = Read(equation.eta0), eta1 = Read(equation.eta1), centre = Read(equation.centre);
    const auto within = [&](double h) {
      const double fitted = StageSigma(fit, h);
      // A small shift in the exponent is about the same relative shift in sigma. Printing -3.0183
      // as -3.018 adds 0.0003, and a centre of 1.8753 as 1.875 with slope 0.8991 adds 0.00027:
      // sigma is 0.057 % high, and 4 digits pass.
      return std::fabs(Exp(eta0 + eta1 * (h - centre)) - fitted) <= kEquationTolerance * fitted;
    };
    if (within(ends.min) && within(ends.max)) break;
  }
  return equation;
}

std::string StageSigmaText(const StageErrorEquation& equation) {
  const std::string& c = equation.centre;
  return "\u03c3(H) = exp(" + Signed(equation.eta0, true) + Signed(equation.eta1, false) + "\u00b7(H" +
         Signed(c.starts_with('-') ? c.substr(1) : "-" + c, false) + "))";
}

}  // namespace plot
