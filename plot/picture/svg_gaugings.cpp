/*
 * Places the gaugings on the main panel through the scales and writes them as SVG, either as one
 * density grid or as single markers whose style depends on their number. Both ways fill the same
 * record of centres and reach, which the legend's placement needs. DrawLeftOut adds its rings to
 * that record, so it runs after DrawGaugings.
 */
#include "plot/picture/svg_gaugings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/base/portable_math.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_scales.h"

namespace plot::svg {

MarkerStyle MarkerStyleFor(std::size_t count) {
  if (count <= 150) return {4.0, "0.85", true};
  if (count <= 600) return {3.0, "0.6", false};
  return {2.0, "0.45", false};
}

DrawnGaugings DrawGaugings(Page& page, const Gaugings& g, const Scales& s, unsigned threads,
                           std::span<const double> spread, std::span<const std::string> colours) {
  const std::size_t n = g.h.size();
  DrawnGaugings drawn;
  // Counted ahead of the density branch, so that the number is reported however the points are
  // drawn.
  if (s.q_log()) {
    drawn.nonpositive =
        static_cast<std::size_t>(std::count_if(g.q.begin(), g.q.end(), [](double q) { return q <= 0; }));
  }
  if (Shaded(n)) {
    const PageBox& m = s.layout.main;
    DensityGrid grid(m.left, m.top, m.left + m.width, m.top + m.height);
    grid.AddEach(n, threads, [&](std::size_t i) { return std::optional<PagePoint>(s.At(g.h[i], g.q[i])); });
    grid.Draw(page, kPointColour, 12, 60);
    drawn.points = grid.Occupied();
    drawn.reach = DensityGrid::Reach();
    return drawn;
  }
  const MarkerStyle marker = MarkerStyleFor(n);
  drawn.reach = marker.radius;
  const std::string radius = Px(marker.radius);
  // A white rim parts neighbours while there are few; with many it would
  // whiten the cloud. Coloured by date the colours part them, where a rim
  // would pale a lighter neighbour's centre.
  const std::string finish = std::string("\" fill-opacity=\"") + marker.opacity + "\"";
  const std::string style =
      std::string("fill=\"") + kPointColour + finish + (marker.rim ? " stroke=\"#ffffff\" stroke-width=\"0.8\"" : "");
  for (std::size_t i = 0; i < n; ++i) {
    const PagePoint p = s.At(g.h[i], g.q[i]);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    drawn.points.push_back(p);
    // The spread may be shorter than the gaugings; those past its end get no bar. The bar's ends
    // are factors of Q, hence Q > 0: a spread of 0.05 gives half 0.098 and ends at 0.907 Q and
    // 1.103 Q. It is written before the circle, so the marker lies over it.
    if (i < spread.size() && g.q[i] > 0) {
      const double half = 1.96 * spread[i];
      const PagePoint low = s.At(g.h[i], g.q[i] * Exp(-half));
      const PagePoint high = s.At(g.h[i], g.q[i] * Exp(half));
      if (std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y)) {
        page.Raw("<line class=\"gauging-uncertainty\" x1=\"" + Px(low.x) + "\" y1=\"" + Px(low.y) + "\" x2=\"" +
                 Px(high.x) + "\" y2=\"" + Px(high.y) + "\" stroke=\"" + kPointColour +
                 "\" stroke-opacity=\"0.5\" stroke-width=\"1.2\"/>");
      }
    }
    if (s.q_log() && g.q[i] <= 0) {
      page.Raw("<circle class=\"gauging nonpositive\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) +
               "\" r=\"4\" fill=\"#ffffff\" stroke=\"" + kNonPositiveColour + "\" stroke-width=\"2\"/>");
    } else {
      // A marker with a colour of its own gets no rim; one past the end of the colours, or with an
      // empty one, takes the common style.
      page.Raw("<circle class=\"gauging\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) + "\" r=\"" + radius + "\" " +
               (i < colours.size() && !colours[i].empty() ? "fill=\"" + colours[i] + finish : style) + "/>");
    }
  }
  return drawn;
}

void DrawLeftOut(Page& page, const Gaugings& g, const Scales& s, DrawnGaugings& drawn) {
  if (Shaded(g.h.size())) return;
  const PageBox& m = s.layout.main;
  constexpr double kRadius = 4.0;
  // One reach serves all the centres, so it must be the larger of the two kinds'.
  drawn.reach = std::max(drawn.reach, kRadius);
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    if (s.q_log() && !(g.q[i] > 0)) continue;
    const PagePoint p = s.At(g.h[i], g.q[i]);
    // Stated as not inside, so that NaN coordinates, which fail every comparison, are skipped too.
    if (!(p.x >= m.left && p.x <= m.left + m.width && p.y >= m.top && p.y <= m.top + m.height)) continue;
    drawn.points.push_back(p);
    page.Raw("<circle class=\"gauging left-out\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) + "\" r=\"" + Px(kRadius) +
             "\" fill=\"none\" stroke=\"" + kPointColour + "\" stroke-width=\"1.2\"/>");
  }
}

}  // namespace plot::svg
