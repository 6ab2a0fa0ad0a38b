// The fitted curves of the picture: samples over the observed stages, the
// residual of each gauging, and the stretches where a curve gives Q < 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/models.h"
#include "plot/observation_file.h"

namespace plot::svg {

class Page;
struct Scales;

struct Point {
  double h, q;
};

// How a curve's residuals are drawn, told apart without colour.
enum class Marker { kDot, kSquare };

struct Curve {
  std::string name;
  const char* colour;
  std::string equation;  // XML, may hold a tspan
  Marker marker;
  std::vector<Point> samples;
  std::vector<double> residuals;  // one per gauging
  bool defined = true;            // false when the fit gave NaN or infinities
};

// The power curve, then the quadratic, for those given.
std::vector<Curve> CurvesOf(const Gaugings& gaugings, const std::optional<PowerModel>& power,
                            const std::optional<QuadraticModel>& quadratic);

// A curve's samples cut where it crosses Q = 0, the crossing found by
// straight-line interpolation between the samples on either side.
struct Stretch {
  bool negative;
  std::vector<Point> points;
};
std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples);

// The H ranges where a defined curve gives Q < 0, shaded between Q = 0 and
// the panel's foot; returns a legend note for each (plain text).
std::vector<std::string> DrawNegativeShades(Page& page, const std::vector<Curve>& curves, const Scales& scales);

// Each defined curve as paths, dashed where Q < 0.
void DrawCurves(Page& page, const std::vector<Curve>& curves, const Scales& scales);

}  // namespace plot::svg
