// The legend of the main panel: the gaugings, each curve with its exact
// equation, the notes on Q <= 0 and the band's key; placed where it covers
// no gauging, or beneath the panels when the main panel has no such place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plot/picture/legend_placement.h"
#include "plot/picture/svg_curves.h"

namespace plot::svg {

class Page;
struct Scales;

// The symbol before a legend text.
// kContinued: a further line of the entry above, with no symbol.
enum class LegendKey { kPoint, kNonPositive, kLine, kShade, kBand, kBeyond, kNote, kLeftOut, kContinued, kBreakpoint };

struct LegendEntry {
  LegendKey key;
  const char* colour;
  std::string xml;
};

// The gaugings first (and those in the strip), then the curves, then the
// notes (plain text), then the band's key when a band is shaded, then what
// the picture leaves out: `cut`, the curves and bands cut at the panel's
// edge (DrawCurves), and `missing`, a model asked for and not drawn, with
// why (plain text). `range`: the stages beyond the gauged ones are --range's
// (bands lighter there), not --table-range's.
std::vector<LegendEntry> LegendEntries(std::size_t gaugings, std::size_t nonpositive, const std::vector<Curve>& curves,
                                       const std::vector<std::string>& negative_notes,
                                       const std::vector<std::string>& cut = {},
                                       const std::vector<std::string>& missing = {}, bool range = false);

// Draws the legend clear of `gaugings` (markers of `radius`) and of as many
// of `curve_points` as can be; returns the height the page grows by for a
// legend beneath the panels, else 0.
// `below` is where a legend beneath the panels may start.
double DrawLegend(Page& page, const std::vector<LegendEntry>& entries, const Scales& scales,
                  const std::vector<PagePoint>& gaugings, double radius, const std::vector<PagePoint>& curve_points,
                  double below);

}  // namespace plot::svg
