// The fitted equations as printed in the picture and the report page, with
// as many significant digits as it takes for the printed equation, evaluated
// as printed, to give the fitted curve within 0.1 % over the observed
// stages. A quadratic at a high datum is written centred on a round stage
// H0 within the data, where its coefficients need few digits:
//   Q = c0 + c1·(H − H0) + c2·(H − H0)²,  c0 = Q(H0), c1 = a1 + 2·a2·H0, c2 = a2.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/analysis/models.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"
#include "plot/base/value_range.h"

namespace plot {

// How far the printed equation may be from the fitted one, relative to the
// fitted discharge; for a quadratic near a zero of its curve, relative to a
// thousandth of its largest fitted discharge over the stages instead.
inline constexpr double kEquationTolerance = 0.001;

// Every number is an ASCII decimal text ("29.32", "-3.11e+04") that reads
// back with the dialogue's reader.
struct PowerEquation {
  std::string a, b, m;
};

struct QuadraticEquation {
  bool centred = false;
  std::string h0;          // centred only
  std::string c0, c1, c2;  // a0, a1, a2 when not centred
};

// The fewest significant digits, at least 4 and the same for every
// coefficient, that keep the printed equation within kEquationTolerance at
// every stage of `stages` and at 65 stages evenly between their `ends`
// (RangeOf(stages)); the
// shortest texts that read back as the fitted values when nothing fewer
// will do (also for NaN or infinite coefficients). b is printed as its
// shortest text when it was given (so "396.55" stays "396.55"), otherwise
// with the same digits as the rest. The stages are checked on up to
// `threads` threads; the texts are the same on any number.
//   a 29.3189418612, b 0.3, m 1.7378044142 over 0.65 .. 3.23 -> "29.32", "0.3", "1.738"
PowerEquation PrintPower(const PowerModel& model, std::span<const double> stages, const Range& ends, bool b_given,
                         unsigned threads = 1);

// The power law in segments as printed: each segment's equation and the
// breakpoints between them, every number with one count of significant
// digits, the fewest (4 at least) that keep each segment's printed equation
// within kEquationTolerance at the stages of `stages` in its range and at
// 65 stages evenly across that range within `ends`. b as PrintPower prints it.
//   a 1 and 2, b 0, m 2 and 1, a break at 2, over 1 .. 4
//     -> "1", "0", "2" below "2"; "2", "0", "1" above
struct SegmentedEquation {
  std::vector<PowerEquation> segments;
  std::vector<std::string> breakpoints;  // ASCII, one fewer than segments
};
SegmentedEquation PrintSegmented(const SegmentedPower& fit, std::span<const double> stages, const Range& ends,
                                 bool b_given);

// The range of segment i (0-based) for a reader, from the printed
// breakpoints:  {"2.41", "3.5"} -> "H < 2.41", "2.41 ≤ H < 3.5", "H ≥ 3.5"
std::string SegmentRangeText(const std::vector<std::string>& breakpoints, int i);

// The round stage the quadratic is written about when the stages run from
// `low` to `high`: when the smallest lies further from 0 than they spread,
// their middle rounded to a tenth of the power of ten of their spread;
// nothing otherwise.  396.9 .. 398.4 -> 397.6, "397.6";  0.65 .. 3.23 -> nothing
struct QuadraticCentre {
  double h0 = 0.0;
  std::string text;
};
std::optional<QuadraticCentre> CentreOf(double low, double high);

// The coefficients of Q = c0 + c1·(H − h0) + c2·(H − h0)²: c0 = Q(h0),
// c1 = a1 + 2·a2·h0, c2 = a2.
struct CentredCoefficients {
  double c0, c1, c2;
};
CentredCoefficients CentredAt(const QuadraticModel& model, double h0);

// Centred when the smallest stage lies further from 0 than the stages
// spread (h_min > h_max - h_min): then H0 is their middle rounded to a
// tenth of the power of ten of their spread.
//   stages 396.9 .. 398.4 -> centred, H0 "397.6"
QuadraticEquation PrintQuadratic(const QuadraticModel& model, std::span<const double> stages, const Range& ends,
                                 unsigned threads = 1);

// The printed equation's discharge at stage h, from the printed texts.
double EvaluatePrinted(const PowerEquation& equation, double h);
double EvaluatePrinted(const QuadraticEquation& equation, double h);

// The equation for a reader: "Q = 29.32·(H − 0.3)" then `sup_open`, the
// exponent, `sup_close`; true minus signs, "·10⁴" for an exponent, H alone
// for b = 0. The text holds no XML markup but that given.
std::string PowerEquationText(const PowerEquation& equation, const std::string& sup_open, const std::string& sup_close);
// "Q = −9.759 + 11.29·H + 15.18·H²", or centred "Q = 1.77 + 3.12·(H − 397.6) + 39.18·(H − 397.6)²".
std::string QuadraticEquationText(const QuadraticEquation& equation);

// An ASCII number text as a reader writes it: U+2212 for the minus, "·10ⁿ"
// for an exponent.  "-3.11e+04" -> "−3.11·10⁴";  "0.5" -> "0.5"
std::string DisplayNumber(const std::string& ascii);

// The power law with a stage error as printed: its curve as PrintPower
// prints a power model's, and sigma(H) = exp(eta0 + eta1 (H - Hc)) with the
// fewest significant digits (4 at least, one count for the three) that keep
// the printed sigma within kEquationTolerance of the fitted at both `ends`;
// the error of the exponent is a line in H, so within there at both ends is
// within there at every stage between them.
//   eta0 -3.0183, eta1 0.8991, Hc 1.8753 over 0.55 .. 3.2 -> "-3.018", "0.8991", "1.875"
struct StageErrorEquation {
  PowerEquation curve;
  std::string eta0, eta1, centre;
};
StageErrorEquation PrintStageError(const StagePower& fit, std::span<const double> stages, const Range& ends,
                                   unsigned threads = 1);

// "σ(H) = exp(−3.018 + 0.8991·(H − 1.875))", a centre below 0 "(H + 2.5)".
std::string StageSigmaText(const StageErrorEquation& equation);

}  // namespace plot
