/*
 * Draws the residual panel in the order grid, zero line, caption and titles, then the residuals of
 * each defined curve. The axes come ready-made from Scales, and its layout decides whether
 * residuals run across the page or up it. The number of gaugings decides between single markers
 * and a density grid per curve. Residuals that are not finite are left out of the drawing, while
 * the caption reports the counts the curves carry.
 */
#include "plot/svg_residuals.h"

#include <cmath>
#include <string>

#include "plot/output_text.h"
#include "plot/svg_density.h"
#include "plot/svg_gaugings.h"
#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

namespace {

void DrawMarker(Page& page, Marker marker, const char* colour, PagePoint p, double radius, const char* opacity) {
  switch (marker) {
    case Marker::kSquare: {
      // The half side is a little under the radius so that a square does not look heavier than a
      // dot: at radius 4 the square is 6.8 wide and the dot 7.2.
      const double half = radius * 0.85;
      page.Raw("<rect x=\"" + Px(p.x - half) + "\" y=\"" + Px(p.y - half) + "\" width=\"" + Px(2 * half) +
               "\" height=\"" + Px(2 * half) + "\" fill=\"" + colour + "\" fill-opacity=\"" + opacity + "\"/>");
      return;
    }
    case Marker::kDot:
      page.Raw("<circle cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) + "\" r=\"" + Px(radius * 0.9) + "\" fill=\"" + colour +
               "\" fill-opacity=\"" + opacity + "\"/>");
      return;
  }
}

// The symbol that stands for the marker in the caption.
const char* CaptionSymbol(Marker marker) { return marker == Marker::kSquare ? "\u25a0" : "\u25cf"; }

// Only the absolute residual has the unit of Q; the other two are ratios. The result is XML, with
// the unit escaped by AxisTitle.
std::string ResidualTitle(Residuals kind, const std::string& q_unit) {
  switch (kind) {
    case Residuals::kAbsolute:
      return AxisTitle("Q obs \u2212 Q fit", q_unit, false);
    case Residuals::kLog:
      return "ln(Q obs / Q fit)";
    case Residuals::kRelative:
      break;
  }
  return "(Q obs \u2212 Q fit) / Q fit [%]";
}

}  // namespace

void DrawResidualPanel(Page& page, const Gaugings& g, const std::vector<Curve>& curves, const Scales& s, Residuals kind,
                       unsigned threads) {
  const PageBox& r = s.layout.residual;
  const double right = r.left + r.width;
  const double bottom = r.top + r.height;
  const bool beside = s.layout.residual_beside;
  // Beside the main panel the stage labels are left out, because the main panel already shows them
  // at the same heights.
  DrawPanel(page, r, s.rx, s.ry, true, !beside);
  if (beside) {
    page.Line(s.rx(0), r.top, s.rx(0), bottom, "stroke=\"#444\" stroke-width=\"1.2\"");
  } else {
    page.Line(r.left, s.ry(0), right, s.ry(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  }
  std::string caption;
  std::size_t undefined = 0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    caption += std::string(caption.empty() ? "" : "\u2003") + "<tspan fill=\"" + curve.colour + "\">" +
               CaptionSymbol(curve.marker) + "</tspan> " + curve.name;
    // The sum runs over curves, not gaugings: a gauging without a residual on two curves counts
    // twice.
    undefined += curve.undefined_residuals;
  }
  const std::string not_defined = undefined == 0
                                      ? ""
                                      : std::to_string(undefined) + (undefined == 1 ? " residual" : " residuals") +
                                            " not defined (Q fitted \u2264 0)";
  const std::string title = ResidualTitle(kind, g.q_unit);
  if (beside) {
    // The narrow panel beside the main one has its caption above the frame and the note on a line
    // of its own under the title. The wide panel below takes both on one line inside the frame.
    page.Text(r.left + r.width / 2, r.top - 10, caption, "text-anchor=\"middle\" fill=\"#333\"");
    page.Text(r.left + r.width / 2, bottom + 46, title, "text-anchor=\"middle\" font-size=\"14\"");
    if (!not_defined.empty()) {
      page.Text(r.left + r.width / 2, bottom + 64, not_defined,
                "text-anchor=\"middle\" fill=\"#8a2b00\" font-size=\"11\"");
    }
  } else {
    if (!not_defined.empty()) caption += "\u2003" + not_defined;
    page.Text(r.left + 10, r.top + 18, caption, "fill=\"#333\"");
    DrawYTitle(page, 30, r.top, bottom, title);
    // The log-log axis shows stage less the offset, so the title has to say so: with offset 0.25
    // and unit m it reads "H − 0.25 [m], log scale". A zero offset leaves plain H.
    const std::string h_title = s.view != View::kLogLog ? AxisTitle("H", g.h_unit, false)
                                : s.offset == 0
                                    ? AxisTitle("H", g.h_unit, true)
                                    : AxisTitle("H \u2212 " + XmlText(ShortestText(s.offset)), g.h_unit, true);
    page.Text((r.left + right) / 2, bottom + 44, h_title, "text-anchor=\"middle\" font-size=\"14\"");
  }
  const std::size_t n = g.h.size();
  const double radius = GaugingRadius(n);
  // Markers fade as they crowd: 150 gaugings still get 0.85, 151 to 600 get 0.6, and more get
  // 0.45.
  const char* opacity = n <= 150 ? "0.85" : n <= 600 ? "0.6" : "0.45";
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    if (Shaded(n)) {
      DensityGrid grid(r.left, r.top, right, bottom);
      // This may run on several threads at once, so it only reads shared data. An empty result
      // keeps the gauging out of the grid.
      grid.AddEach(n, threads, [&](std::size_t i) -> std::optional<PagePoint> {
        if (!std::isfinite(curve.residuals[i])) return std::nullopt;
        return s.ResidualAt(g.h[i], curve.residuals[i]);
      });
      // Light enough that a second curve's cells do not hide the first's.
      grid.Draw(page, curve.colour, 10, 45);
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(curve.residuals[i])) continue;
      const PagePoint p = s.ResidualAt(g.h[i], curve.residuals[i]);
      // A finite residual can still land on a position that is not finite, and a single NaN or Inf
      // in an attribute makes DrawRatingCurve give up the whole picture.
      if (std::isfinite(p.x) && std::isfinite(p.y)) DrawMarker(page, curve.marker, curve.colour, p, radius, opacity);
    }
  }
}

}  // namespace plot::svg
