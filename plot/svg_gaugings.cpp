/*
 * Draws the gaugings on the main panel, each as its own circle or, when Shaded says there are too
 * many, collected in a density grid that is drawn once after all points are added. Both ways use
 * the same scales and colour.
 */
#include "plot/svg_gaugings.h"

#include "plot/svg_density.h"
#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

void DrawGaugings(Page& page, const Gaugings& g, const Scales& s) {
  if (Shaded(g.h.size())) {
    DensityGrid grid(kLeft, kMainTop, kRight, kMainBottom);
    for (std::size_t i = 0; i < g.h.size(); ++i) grid.Add(s.x(g.h[i]), s.y(g.q[i]));
    grid.Draw(page, kPointColour, 12, 60);
    return;
  }
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    page.Raw("<circle cx=\"" + Px(s.x(g.h[i])) + "\" cy=\"" + Px(s.y(g.q[i])) + "\" r=\"4\" fill=\"" + kPointColour +
             "\" fill-opacity=\"0.85\" stroke=\"#ffffff\" stroke-width=\"0.8\"/>");
  }
}

}  // namespace plot::svg
