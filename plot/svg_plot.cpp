#include "plot/svg_plot.h"

#include "plot/output_text.h"
#include "plot/svg_curves.h"
#include "plot/svg_gaugings.h"
#include "plot/svg_legend.h"
#include "plot/svg_page.h"
#include "plot/svg_residuals.h"
#include "plot/svg_scales.h"

namespace plot {

std::string DrawRatingCurve(const std::string& file, const Gaugings& g, const std::optional<PowerModel>& power,
                            const std::optional<QuadraticModel>& quadratic) {
  using namespace svg;
  const std::vector<Curve> curves = CurvesOf(g, power, quadratic);
  const Scales scales = ScalesFor(g, curves);

  Page page;
  const std::string title = g.title.empty() ? file : g.title;
  page.Text(kWidth / 2, 34, XmlText(title), "text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  std::string subtitle = file + " \u00b7 " + std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings");
  if (power) subtitle += " \u00b7 b = " + ShortestText(power->b);
  page.Text(kWidth / 2, 58, XmlText(subtitle), "text-anchor=\"middle\" fill=\"#555\"");

  // The shades go first so that the grid and the curves lie over them.
  const std::vector<std::string> negative_notes = DrawNegativeShades(page, curves, scales);
  DrawPanel(page, scales.h_axis, scales.q_axis, scales.x, scales.y, kMainTop, kMainBottom);
  if (scales.q_axis.min < 0) {
    page.Line(kLeft, scales.y(0), kRight, scales.y(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  }
  DrawYTitle(page, kMainTop, kMainBottom, AxisTitle("Q", g.q_unit));
  DrawCurves(page, curves, scales);
  DrawGaugings(page, g, scales);
  DrawLegend(page, LegendEntries(g.h.size(), curves, negative_notes));
  DrawResidualPanel(page, g, curves, scales);
  return page.Finish();
}

}  // namespace plot
