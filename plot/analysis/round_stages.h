// The stages of a hydrometric rating table: whole multiples of the step, so
// that a table at 0.05 m reads 0.30, 0.35, ..., not 0.3173, 0.3673.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace plot {

struct TableStage {
  double h = 0.0;
  bool extrapolated = false;  // outside the observed stages
};

// The fewest decimals, at most 15, in which `value` is written exactly to
// rounding; nothing when it needs more (0.1 / 3) or is not finite.
//   0.05 -> 2;  131.42 -> 2;  2 -> 0;  5e-05 -> 5
std::optional<int> DecimalPlaces(double value);

// True when `value` is written in d decimals (0 to 15) to the rounding that
// DecimalPlaces allows, value * 10^d below 2^53: then DecimalPlaces(value)
// is d or fewer. A false answer says nothing about fewer decimals.
//   0.05, 3 -> true;  0.05, 1 -> false;  NaN, 2 -> false
bool WrittenInDecimals(double value, int d);

// k * step as the double nearest the decimal number it stands for, where
// step is a short decimal: 7 * 0.05 -> 0.35 (not 0.35000000000000003).
double MultipleOf(double step, double k);

// The number of rows RoundStages gives, without building them, so that a
// typing error (1e-9 over a metre) is refused before it takes the memory;
// infinite where the multiples are too far from 0 to count one by one
// (1e-12 at 1e6 m). step > 0, from <= to.
double RoundStageCount(double from, double to, double step, double h_min, double h_max);

// Every whole multiple of step from `from` to `to` (a multiple within a
// billionth of a step outside counts as inside), plus the smallest and the
// largest observed stage h_min, h_max where they lie within [from, to] and
// off the grid; in increasing order. Nothing for a count above 1e9.
//   0.65 .. 1.0 (observed), step 0.25 -> 0.65, 0.75, 1.0
//   from 0.5 to 1.0, observed 0.65 .. 0.9, step 0.25 -> 0.5*, 0.65, 0.75, 0.9, 1.0*
//   (* extrapolated)
std::vector<TableStage> RoundStages(double from, double to, double step, double h_min, double h_max);

}  // namespace plot
