// The legend of the main panel: the gaugings, each curve with its equation,
// and the stretches where a curve gives Q < 0.
#pragma once

#include <string>
#include <vector>

#include "plot/svg_curves.h"

namespace plot::svg {

class Page;

// The symbol before a legend text.
enum class LegendKey { kPoint, kLine, kShade };

struct LegendEntry {
  LegendKey key;
  const char* colour;
  std::string xml;
};

// The gaugings first, then the curves, then the notes (plain text).
std::vector<LegendEntry> LegendEntries(std::size_t gaugings, const std::vector<Curve>& curves,
                                       const std::vector<std::string>& negative_notes);

// In the upper left of the main panel, where a rising curve leaves room.
void DrawLegend(Page& page, const std::vector<LegendEntry>& entries);

}  // namespace plot::svg
