// The gaugings as points of the main panel, drawn over the curves: smaller
// and translucent when there are many, shaded as their density when there
// are very many, and in the strip of a log axis, as open red rings, when
// Q <= 0.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "plot/input/observation_file.h"
#include "plot/picture/legend_placement.h"

namespace plot::svg {

class Page;
struct Scales;

// How the markers of `count` gaugings, and their residuals, are drawn:
// smaller and fainter as they crowd, with a white rim while they are few.
//   up to 150: radius 4, opacity "0.85", rim;  up to 600: 3, "0.6";  beyond: 2, "0.45"
struct MarkerStyle {
  double radius;
  const char* opacity;
  bool rim;
};
MarkerStyle MarkerStyleFor(std::size_t count);

// What the legend must keep clear of: the markers' centres (or the occupied
// cells' of a density), how far each reaches, and how many gaugings lie in
// the strip of a log axis for Q <= 0.
struct DrawnGaugings {
  std::vector<PagePoint> points;
  double reach = 0.0;
  std::size_t nonpositive = 0;
};

// Each gauging a circle of class "gauging" ("gauging nonpositive" in the
// strip), or above kMarkersUpTo gaugings their density over the main panel
// (drawn under the curves then, so that the curves stay visible), counted
// on up to `threads` threads. With `spread`, each gauging's relative
// standard uncertainty (the weighted fit's s_i), a marker stands on a bar
// of class "gauging-uncertainty" from Q e^(-1.96 s_i) to Q e^(1.96 s_i),
// the 95 % interval the fit weighs it by.
// With `colours`, each marker is filled in its own ("" keeps the usual).
DrawnGaugings DrawGaugings(Page& page, const Gaugings& gaugings, const Scales& scales, unsigned threads = 1,
                           std::span<const double> spread = {}, std::span<const std::string> colours = {});

// The gaugings left out of the fit as hollow rings of class "gauging
// left-out", those within the main panel (the strip of a log axis is the
// fitted gaugings' with Q <= 0: a left-out one with Q <= 0 is not drawn
// there); their centres and reach join `drawn`. Above kMarkersUpTo none is
// drawn, as a picture of rings without end is no picture.
void DrawLeftOut(Page& page, const Gaugings& left_out, const Scales& scales, DrawnGaugings& drawn);

}  // namespace plot::svg
