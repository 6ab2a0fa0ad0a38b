/*
 * Assembles the whole picture, from fitted models to finished SVG text. The curves come first
 * because the scales depend on them, and every panel then draws through those same scales onto one
 * page. Nothing is returned if the scales cannot be made, or if the finished text holds a position
 * that is not finite.
 */
#include "plot/svg_plot.h"

#include <string_view>

#include "plot/output_text.h"
#include "plot/svg_curves.h"
#include "plot/svg_density.h"
#include "plot/svg_gaugings.h"
#include "plot/svg_legend.h"
#include "plot/svg_page.h"
#include "plot/svg_residuals.h"
#include "plot/svg_scales.h"

namespace plot {

namespace {

// Every attribute value of our own elements is a number or a constant; text
// from the file is element content, where XmlText leaves no `="`.
bool AllPositionsFinite(const std::string& svg) {
  // For x="96.0" the match is at 1 and the closing quote at 7, so the value is the 7 - 1 - 2 = 4
  // characters from 3.
  for (std::size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at + 2)) {
    const std::size_t end = svg.find('"', at + 2);
    if (end == std::string::npos) return false;
    const std::string_view value(svg.data() + at + 2, end - at - 2);
    if (value.find("NaN") != std::string_view::npos || value.find("Inf") != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> DrawRatingCurve(const std::string& file, const Gaugings& g,
                                           const std::optional<PowerModel>& power,
                                           const std::optional<QuadraticModel>& quadratic) {
  using namespace svg;
  const std::vector<Curve> curves = CurvesOf(g, power, quadratic);
  const std::optional<Scales> found = ScalesFor(g, curves);
  if (!found) return std::nullopt;
  const Scales& scales = *found;

  Page page;
  const std::string title = g.title.empty() ? file : g.title;
  page.Text(kWidth / 2, 34, XmlText(title), "text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  // The file name is joined in unescaped; XmlText runs once over the complete subtitle below.
  std::string subtitle = file + " \u00b7 " + std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings");
  if (power) subtitle += " \u00b7 b = " + ShortestText(power->b);
  page.Text(kWidth / 2, 58, XmlText(subtitle), "text-anchor=\"middle\" fill=\"#555\"");

  // The shades go first so that the grid and the curves lie over them.
  const std::vector<std::string> negative_notes = DrawNegativeShades(page, curves, scales);
  DrawPanel(page, scales.h_axis, scales.q_axis, scales.x, scales.y, kMainTop, kMainBottom);
  // Zero gets its own darker line only when the axis runs below it, drawn after the grid so that
  // it covers a tick line there.
  if (scales.q_axis.min < 0) {
    page.Line(kLeft, scales.y(0), kRight, scales.y(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  }
  DrawYTitle(page, kMainTop, kMainBottom, AxisTitle("Q", g.q_unit));
  // Later elements cover earlier ones: a shaded density goes under the curves, while single points
  // go over them.
  if (Shaded(g.h.size())) {
    DrawGaugings(page, g, scales);
    DrawCurves(page, curves, scales);
  } else {
    DrawCurves(page, curves, scales);
    DrawGaugings(page, g, scales);
  }
  DrawLegend(page, LegendEntries(g.h.size(), curves, negative_notes));
  DrawResidualPanel(page, g, curves, scales);
  std::string svg = page.Finish();
  // One check of the finished text covers the elements of every drawing call above.
  if (!AllPositionsFinite(svg)) return std::nullopt;
  return svg;
}

}  // namespace plot
