// The words and roundings of the fits' uncertainty for people, shared by the
// text summary and the report page so that both say the same thing in the
// same digits.
#pragma once

#include <string>
#include <vector>

#include "plot/analysis/model_views.h"
#include "plot/analysis/rating_table.h"
#include "plot/analysis/run_results.h"
#include "plot/views/summary_uncertainty.h"

namespace plot {

// The decimals that show a standard error to two digits: 0.0098 -> 4,
// 1.987 -> 1.
int DecimalsOfError(double se);

// "lower to upper" with the decimals of the standard error; -Inf for an
// open side.
std::string IntervalText(const Estimate& e);

// Q to four significant digits, for the eye: 4.4613 -> 4.461, 186.37 ->
// 186.4, 9.99996 -> 10.00, 12345.6 -> 12350; below 1e-6, nine decimals;
// "" for NaN and infinities.
std::string FourDigits(double value);

// One parameter's uncertainty in words, the interval and the standard
// error to the standard error's second digit:
//   b: "0.3494 to 0.3871", note "profile likelihood", se "0.0098"
//   a: "32.50 to 35.43", note "from ln a", se "0.71"
// b estimated without a profile interval has its reason as `interval`.
struct UncertaintyLine {
  Parameter parameter;
  std::string name;      // ParameterName: "b", "ln a", "a", "m", "a0", ...
  double value;          // the fitted value, with the dialogue's bits
  std::string interval;  // an open side as -inf
  std::string note;      // "" when there is nothing to add
  std::string se;
};

// The lines of `views` (PowerUncertainties, QuadraticUncertainties) in their
// order. Cannot fail.
std::vector<UncertaintyLine> UncertaintyLines(const std::vector<UncertaintyView>& views, const RunResults& results);

// What the intervals rest on, "Student t, 25 degrees of freedom", or,
// without degrees of freedom, why there are none:
// "no standard errors or intervals: too few gaugings for the parameters".
bool HasIntervals(double degrees_of_freedom);
std::string IntervalBasisText(double degrees_of_freedom);

// The residual standard error to four digits: 0.021994 -> "0.02199".
std::string SigmaText(double sigma);

// The rating table's caption after "rating table, ":
// "step 0.5: Q and its 95 % prediction interval (lower, upper)".
std::string RatingCaption(double step);

// A row's stage with `decimals` decimals, " *" after it when extrapolated:
// "0.00 *".
std::string RatingStageText(const TableRow& row, int decimals);

// The marks under the table, one line each without its line end: the
// extrapolated rows' (when any row is), then the negative quadratic's
// (when any row has it).
std::vector<std::string> RatingFootnotes(const RunResults& results, const Range& observed);

}  // namespace plot
