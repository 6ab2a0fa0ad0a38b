// What a careful colleague says about a fit before anyone uses it: the
// models that cannot be fitted at all (errors), and the warnings about
// those that can.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "plot/analysis/models.h"

namespace plot {

// Why the power model (2 distinct stages needed) or the quadratic (3) cannot
// be fitted to these stages; nothing when it can.
//   one gauging -> "the power model needs gaugings at 2 different stages at least; there is one gauging"
std::optional<std::string> PowerUnfittable(std::span<const double> h);
std::optional<std::string> QuadraticUnfittable(std::span<const double> h);

// The step in which the stages were read: 10^-d for the fewest decimals d
// (at most 9) that write every stage; 0 when they need more.
//   0.65, 0.68, 1.2 -> 0.01
// The stages are looked at on up to `threads` threads.
double StageResolution(std::span<const double> h, unsigned threads = 1);

// "the power model with b estimated has 3 gaugings: its intervals need 4 at
// least" when n leaves no degree of freedom for `parameters`.
std::optional<std::string> TooFewForIntervals(const std::string& model, std::size_t n, int parameters);

// An exponent outside 0.5 .. 5, where rating curves lie.
std::optional<std::string> UnusualExponent(double m);

// b closer than `resolution` to the smallest stage (or closer than 1e-9 of the
// stage range when the resolution is unknown).
std::optional<std::string> OffsetNearSmallestStage(double b, double h_min, double h_max, double resolution);

// A quadratic whose slope at the smallest or the largest stage (slopes
// from the centred solution) is below 0: Q falls as H rises somewhere in the
// observed range.
std::optional<std::string> QuadraticTurnsDown(double slope_at_min, double slope_at_max);

// A quadratic whose fitted Q is at or below 0 at one of the stages `h`, on
// up to `threads` threads.
//   -> "the quadratic gives Q at or below 0 at some observed stages"
std::optional<std::string> QuadraticNotPositive(const QuadraticModel& model, std::span<const double> h,
                                                unsigned threads = 1);

// How many of the discharges `q` are at or below 0, said when any is.
//   0.5, 0, -1 -> "2 gaugings have Q at or below 0"
std::optional<std::string> DischargesNotPositive(std::span<const double> q);

}  // namespace plot
