#include "plot/svg_residuals.h"

#include "plot/svg_density.h"
#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

namespace {

void DrawMarker(Page& page, Marker marker, const char* colour, double cx, double cy) {
  switch (marker) {
    case Marker::kSquare:
      page.Raw("<rect x=\"" + Px(cx - 3.5) + "\" y=\"" + Px(cy - 3.5) + "\" width=\"7\" height=\"7\" fill=\"" + colour +
               "\" fill-opacity=\"0.85\"/>");
      return;
    case Marker::kDot:
      page.Raw("<circle cx=\"" + Px(cx) + "\" cy=\"" + Px(cy) + "\" r=\"4\" fill=\"" + colour +
               "\" fill-opacity=\"0.85\"/>");
      return;
  }
}

// The symbol that stands for the marker in the caption.
const char* CaptionSymbol(Marker marker) { return marker == Marker::kSquare ? "\u25a0" : "\u25cf"; }

}  // namespace

void DrawResidualPanel(Page& page, const Gaugings& g, const std::vector<Curve>& curves, const Scales& s) {
  DrawPanel(page, s.h_axis, s.r_axis, s.x, s.ry, kResidualTop, kResidualBottom);
  page.Line(kLeft, s.ry(0), kRight, s.ry(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  std::string caption = "residuals: Q observed \u2212 Q fitted";
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    caption += std::string("\u2003\u2003<tspan fill=\"") + curve.colour + "\">" + CaptionSymbol(curve.marker) +
               "</tspan> " + curve.name;
  }
  page.Text(kLeft + 10, kResidualTop + 18, caption, "fill=\"#333\"");
  DrawYTitle(page, kResidualTop, kResidualBottom, AxisTitle("residual", g.q_unit));
  page.Text((kLeft + kRight) / 2, kResidualBottom + 44, AxisTitle("H", g.h_unit),
            "text-anchor=\"middle\" font-size=\"14\"");
  const bool shaded = Shaded(g.h.size());
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    if (shaded) {
      DensityGrid grid(kLeft, kResidualTop, kRight, kResidualBottom);
      for (std::size_t i = 0; i < g.h.size(); ++i) grid.Add(s.x(g.h[i]), s.ry(curve.residuals[i]));
      // Light enough that a second curve's cells do not hide the first's.
      grid.Draw(page, curve.colour, 10, 45);
      continue;
    }
    for (std::size_t i = 0; i < g.h.size(); ++i) {
      DrawMarker(page, curve.marker, curve.colour, s.x(g.h[i]), s.ry(curve.residuals[i]));
    }
  }
}

}  // namespace plot::svg
