/*
 * Draws the residual panel in one of two arrangements: beside the main panel with residuals
 * across, or below it with residuals up the page. The arrangement is read once from the layout,
 * and the low and high edges derived from it let the same test find residuals off the scale either
 * way. A first pass over the curves counts those residuals, because the counts belong in the
 * caption or notes, which are written before any point. A last pass draws each defined curve as a
 * density or as markers and arrowheads.
 */
#include "plot/picture/svg_residuals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/base/output_text.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_equations.h"
#include "plot/picture/svg_gaugings.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_scales.h"

namespace plot::svg {

namespace {

// Sizes are scaled by shape: a radius of 4 gives a square 6.8 wide and a dot of radius 3.6.
void DrawMarker(Page& page, Marker marker, const char* colour, PagePoint p, double radius, const char* opacity) {
  switch (marker) {
    case Marker::kSquare: {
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

// An arrowhead at the panel's edge `edge`, pointing away from the panel
// (side -1: towards smaller page coordinates).
void DrawBeyond(Page& page, const char* colour, PagePoint p, int side, bool across, double edge, const PageBox& box) {
  // Along the edge the arrowhead stays within the panel too.
  if (across) {
    // Only the coordinate along the edge is clamped, and by 4, half the arrowhead's width, so that
    // its corners stay inside the panel.
    p.y = std::clamp(p.y, box.top + 4, box.top + box.height - 4);
  } else {
    p.x = std::clamp(p.x, box.left + 4, box.left + box.width - 4);
  }
  // The tip stops 1 inside the edge and the base lies 7 further in. At an edge of 100 with side -1
  // they are at 101 and 108; at 300 with side 1, at 299 and 292.
  const double tip = edge + (side < 0 ? 1.0 : -1.0);
  const double base = tip - side * 7.0;
  const std::string d = across ? "M" + Px(tip) + "," + Px(p.y) + " L" + Px(base) + "," + Px(p.y - 4) + " L" + Px(base) +
                                     "," + Px(p.y + 4) + " Z"
                               : "M" + Px(p.x) + "," + Px(tip) + " L" + Px(p.x - 4) + "," + Px(base) + " L" +
                                     Px(p.x + 4) + "," + Px(base) + " Z";
  page.Raw("<path class=\"beyond\" d=\"" + d + "\" fill=\"" + colour + "\"/>");
}

// The symbol that stands for the marker in the caption.
const char* CaptionSymbol(Marker marker) { return marker == Marker::kSquare ? "\u25a0" : "\u25cf"; }

// The relative kind leaves the switch for the final return, the only title in percent.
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

// Each defined curve needs a residual for every gauging, in the same order, since both are read
// with one index.
double DrawResidualPanel(Page& page, const Gaugings& g, const std::vector<Curve>& curves, const Scales& s,
                         Residuals kind, unsigned threads) {
  const PageBox& r = s.layout.residual;
  const double right = r.left + r.width;
  const double bottom = r.top + r.height;
  const bool beside = s.layout.residual_beside;
  DrawPanel(page, r, s.rx, s.ry, true, !beside);
  if (beside) {
    page.Line(s.rx(0), r.top, s.rx(0), bottom, "stroke=\"#444\" stroke-width=\"1.2\"");
  } else {
    page.Line(r.left, s.ry(0), right, s.ry(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  }
  const std::size_t n = g.h.size();
  const MarkerStyle marker = MarkerStyleFor(n);
  const double radius = marker.radius;
  const char* opacity = marker.opacity;
  // Residuals beyond the scale (a model far worse than the other) at the
  // edge they passed, as an arrowhead pointing on.
  const double low = beside ? r.left : bottom;
  const double high = beside ? right : r.top;
  // The sign follows page coordinates, not the residual. In a panel from y = 500 to 600 a large
  // positive residual at y = 480 gives -1. A point exactly on an edge counts as inside, and so
  // does a NaN, which fails both comparisons.
  auto beyond = [&](const PagePoint& p) {
    const double at = beside ? p.x : p.y;
    return at < std::min(low, high) ? -1 : at > std::max(low, high) ? 1 : 0;
  };
  std::vector<std::string> clipped_notes;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    std::size_t clipped = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // The comparison adds 1 or 0. Residuals that are not finite are left to the undefined count.
      if (std::isfinite(curve.residuals[i])) clipped += beyond(s.ResidualAt(g.h[i], curve.residuals[i])) != 0;
    }
    if (clipped > 0) {
      clipped_notes.push_back("<tspan fill=\"" + std::string(curve.colour) + "\">\u25b2</tspan> " + curve.name +
                              ": " + std::to_string(clipped) + " off the scale");
    }
  }
  std::string caption;
  std::size_t undefined = 0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    caption += std::string(caption.empty() ? "" : "\u2003") + "<tspan fill=\"" + curve.colour + "\">" +
               CaptionSymbol(curve.marker) + "</tspan> " + curve.name;
    // Summed over the curves, so a gauging whose residual is undefined for two of them counts
    // twice.
    undefined += curve.undefined_residuals;
  }
  const std::string not_defined = undefined == 0
                                      ? ""
                                      : std::to_string(undefined) + (undefined == 1 ? " residual" : " residuals") +
                                            " not defined (Q fitted \u2264 0)";
  const std::string title = ResidualTitle(kind, g.q_unit);
  // Stays 0 below the main panel, where the notes join the caption inside the panel and need no
  // room beneath.
  double lowest = 0;
  if (beside) {
    page.Text(r.left + r.width / 2, r.top - 10, caption, "text-anchor=\"middle\" fill=\"#333\"");
    page.Text(r.left + r.width / 2, bottom + 46, title, "text-anchor=\"middle\" font-size=\"14\"");
    // In the picture's smallest face, which prints at 7 pt on A4, and on
    // lines short enough for the narrow panel.
    double line = bottom + 66;
    if (undefined > 0) {
      page.Text(r.left + r.width / 2, line,
                std::to_string(undefined) + (undefined == 1 ? " residual" : " residuals") + " not defined",
                "text-anchor=\"middle\" fill=\"#8a2b00\"");
      page.Text(r.left + r.width / 2, line + 16, "(Q fitted \u2264 0)", "text-anchor=\"middle\" fill=\"#8a2b00\"");
      line += 34;
    }
    for (const std::string& note : clipped_notes) {
      page.Text(r.left + r.width / 2, line, note, "class=\"beyond\" text-anchor=\"middle\"");
      line += 17;
    }
    // Undoes most of the last step down: after a note at 817 the line is at 834 and the result is
    // 822. With no notes at all it is bottom + 54, just under the axis title.
    lowest = line - 12;
  } else {
    if (!not_defined.empty()) caption += "\u2003" + not_defined;
    for (const std::string& note : clipped_notes) caption += "\u2003" + note;
    page.Text(r.left + 10, r.top + 18, caption, "fill=\"#333\"");
    DrawYTitle(page, 30, r.top, bottom, title);
    std::string b;
    // Only whether this is empty decides between H and H - b in the title below; curves without a
    // b add nothing to it.
    for (const Curve& curve : curves) b += curve.b;
    const std::string h_title = s.view != View::kLogLog ? AxisTitle("H", g.h_unit, false)
                                : s.offset == 0 || b.empty() ? AxisTitle("H", g.h_unit, true)
                                                             : AxisTitle(XmlText(OffsetStage(b)), g.h_unit, true);
    page.Text((r.left + right) / 2, bottom + 44, h_title, "text-anchor=\"middle\" font-size=\"14\"");
  }
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    if (Shaded(n)) {
      // One grid for each curve, so that each keeps its own colour. The function given to it only
      // reads, as it may run on several threads. No arrowheads are drawn in this case, though the
      // notes still count the residuals off the scale.
      DensityGrid grid(r.left, r.top, right, bottom);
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
      // A finite residual can still land on a position that overflows, and one such coordinate in
      // the text would make the whole picture fail.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      // Zero means inside. Otherwise the sign picks the edge by page coordinate, matching the
      // direction in which the arrowhead points.
      if (const int side = beyond(p)) {
        DrawBeyond(page, curve.colour, p, side, beside, side < 0 ? std::min(low, high) : std::max(low, high), r);
      } else {
        DrawMarker(page, curve.marker, curve.colour, p, radius, opacity);
      }
    }
  }
  return lowest;
}

}  // namespace plot::svg
