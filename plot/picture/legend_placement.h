// Where the legend of a picture goes so that it hides no gauging: inside the
// plotting area where it covers none, else outside it.
#pragma once

#include <optional>
#include <vector>

namespace plot {

struct PagePoint {
  double x = 0.0, y = 0.0;
};

// A rectangle in page coordinates, y growing downwards.
struct PageBox {
  double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
  bool Contains(PagePoint p, double clearance) const {
    return p.x > left - clearance && p.x < left + width + clearance && p.y > top - clearance &&
           p.y < top + height + clearance;
  }
};

// A position for a `width` x `height` legend within `area`, inset by `inset`,
// that keeps every one of `gaugings` at least `clearance` away from it (the
// marker's radius and a little air). Of the free positions, on a 13 x 13
// grid over the area with the four corners tried first (upper left, upper
// right, lower right, lower left), the one that covers the fewest samples of
// `curves`, the earlier one on a tie. nullopt when no position is free or
// the legend does not fit in the area: the caller then puts it outside.
// Cannot fail.
//   an area with gaugings only along its rising diagonal -> the upper left corner
std::optional<PageBox> PlaceLegend(const PageBox& area, double width, double height, double inset,
                                   const std::vector<PagePoint>& gaugings, double clearance,
                                   const std::vector<PagePoint>& curves);

}  // namespace plot
