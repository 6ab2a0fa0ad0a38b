#include "plot/svg_gaugings.h"

#include <cmath>
#include <string>

#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

double GaugingRadius(std::size_t count) { return count <= 150 ? 4.0 : count <= 600 ? 3.0 : 2.0; }

std::vector<PagePoint> DrawGaugings(Page& page, const Gaugings& g, const Scales& s, std::size_t* nonpositive) {
  const std::size_t n = g.h.size();
  const std::string radius = Px(GaugingRadius(n));
  // A white rim parts neighbours while there are few; with many it would
  // whiten the cloud.
  const std::string style = std::string("fill=\"") + kPointColour + "\" fill-opacity=\"" +
                            (n <= 150   ? "0.85\" stroke=\"#ffffff\" stroke-width=\"0.8\""
                             : n <= 600 ? "0.6\""
                                        : "0.45\"");
  std::vector<PagePoint> points;
  *nonpositive = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const PagePoint p = s.At(g.h[i], g.q[i]);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    points.push_back(p);
    if (s.q_log() && g.q[i] <= 0) {
      ++*nonpositive;
      page.Raw("<circle class=\"gauging nonpositive\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) +
               "\" r=\"4\" fill=\"#ffffff\" stroke=\"" + kNonPositiveColour + "\" stroke-width=\"2\"/>");
    } else {
      page.Raw("<circle class=\"gauging\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) + "\" r=\"" + radius + "\" " + style +
               "/>");
    }
  }
  return points;
}

}  // namespace plot::svg
