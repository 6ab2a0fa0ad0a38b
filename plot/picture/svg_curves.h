// The fitted curves of the picture: samples over the observed stages, the
// prediction band when there is one, the residual of each gauging, and the
// stretches where a curve gives Q <= 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/models.h"
#include "plot/analysis/run_results.h"
#include "plot/input/observation_file.h"
#include "plot/picture/legend_placement.h"
#include "plot/views/picture_options.h"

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
  std::vector<BandSample> band;   // empty: none to shade
  std::vector<double> residuals;  // one per gauging, of the options' kind; NaN where not defined
  std::size_t undefined_residuals = 0;
  bool defined = true;  // false when the fit gave NaN or infinities
  std::string b;        // the power curve's printed b (ASCII), as in its equation
  // Beyond the gauged stages to the options' stage_from and stage_to, drawn
  // dashed; NaN where the model gives no Q (at or below b).
  std::vector<Point> below, above;
  // The power law in segments: each segment's range and equation, a
  // legend line each (XML); empty for a curve in one piece.
  std::vector<std::string> segment_equations;
  PictureOptions::Beyond band_beyond;  // --range: the band beyond the gauged stages, shaded lighter
  // Of the gaugings left out, when the picture has dates to show them at.
  std::vector<double> left_out_residuals;
};

// The power curve, then the quadratic, for those fitted, with their
// printed equations (PrintEquations). With the power law in two or three
// segments its curve stands for the power model's, across the segments.
// With a stage error fitted (and no segments drawn) the curve is that fit's
// (plot/picture/svg_stage_error.h).
std::vector<Curve> CurvesOf(const RunResults& results, const PictureOptions& options);

// The residual of one gauging: percent of the fitted value, the log of their
// ratio, or the difference; NaN where the kind is not defined (Q fitted <= 0,
// or Q observed <= 0 for the log).
double Residual(Residuals kind, double observed, double fitted);

// A curve's samples cut where it crosses Q = 0, the crossing found by
// straight-line interpolation between the samples on either side.
struct Stretch {
  bool negative;  // Q <= 0
  std::vector<Point> points;
};
std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples);

// A legend note for each stretch where a defined curve gives Q <= 0 (plain text).
std::vector<std::string> NegativeNotes(const std::vector<Curve>& curves);

// On a linear Q axis: the H ranges where a curve gives Q <= 0, shaded
// between Q = 0 and the panel's foot. Nothing on a log axis.
void DrawNegativeShades(Page& page, const std::vector<Curve>& curves, const Scales& scales);

// The stages the picture spans: the gauged ones, and those of the options'
// stage_from and stage_to beyond them.
struct StageSpan {
  double from, to;
};
StageSpan StagesDrawn(const Range& gauged, const PictureOptions& options);

// The bands, then each defined curve as paths, cut at the panel's data
// area; the stretches at or below Q = 0 dashed (along the strip on a log
// axis). Returns what was cut ("quadratic curve", "quadratic band"), for
// the legend to say.
std::vector<std::string> DrawCurves(Page& page, const std::vector<Curve>& curves, const Scales& scales);

// Each breakpoint of the power law in segments as a thin line across the
// main panel at its stage, its 95 % interval shaded lightly about it, cut
// to the data area. Nothing for one segment.
void DrawBreakpoints(Page& page, const SegmentedPower& fit, const Scales& scales);

// The curves' samples on the page, for placing the legend.
std::vector<PagePoint> CurvePoints(const std::vector<Curve>& curves, const Scales& scales);

}  // namespace plot::svg
