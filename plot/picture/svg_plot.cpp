/*
 * Builds the picture by fixing the axes first and then adding elements to one Page in painting
 * order, so that what is added later lies on top. The offset and the ranges go into ScalesFor, and
 * the drawing steps after it place their elements by the Scales it returns. Notes for the legend
 * gather on the way, and the legend is drawn last because it is placed from the points and curves
 * already on the page. The height is settled only then, from how far the notes, the time panel and
 * the legend reach. Values without a place give the same failure at whichever stage they show up.
 */
#include "plot/picture/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/weighted_power.h"
#include "plot/base/output_text.h"
#include "plot/picture/svg_curves.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_gaugings.h"
#include "plot/picture/svg_legend.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_periods.h"
#include "plot/picture/svg_residuals.h"
#include "plot/picture/svg_scales.h"
#include "plot/picture/svg_stage_error.h"
#include "plot/picture/svg_time_residuals.h"

namespace plot {

namespace {

// Every attribute value of our own elements is a number or a constant; text
// from the file is element content, where XmlText leaves no `="`.
bool AllPositionsFinite(const std::string& svg) {
  // The search resumes two characters on, just inside the value. In x="12" the match is at 1 and
  // the closing quote at 5, so the value starts at 3 and has 5 - 1 - 2 = 2 characters.
  for (std::size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at + 2)) {
    const std::size_t end = svg.find('"', at + 2);
    if (end == std::string::npos) return false;
    const std::string_view value(svg.data() + at + 2, end - at - 2);
    // The match is case-sensitive and looks anywhere in the value, so a NaN in the middle of a
    // long path is found too. A constant attribute containing either word would make a good
    // picture fail.
    if (value.find("NaN") != std::string_view::npos || value.find("Inf") != std::string_view::npos) return false;
  }
  return true;
}

Failure Unplaceable() {
  return {0,
          "cannot draw these values: a log axis holds 1e-300 to 1e300, and a range or a residual "
          "must stay within the largest number a position can take"};
}

}  // namespace

// The picture of a single set of curves: a null look makes the shared routine take curves, offset
// and dates from the results.
Expected<std::string> DrawRatingCurve(const RunResults& results, const PictureOptions& options) {
  return DrawRatingPicture(results, options, nullptr);
}

// With a look, its curves, offset, subtitle text and dates replace those derived from the results;
// without one it is null, so each use is guarded. results.gaugings must be set, as it is
// dereferenced unchecked.
Expected<std::string> DrawRatingPicture(const RunResults& results, const PictureOptions& options,
                                        const svg::PeriodsLook* periods) {
  using namespace svg;
  const Gaugings& g = *results.gaugings;
  const std::string& file = results.file;
  const std::vector<Curve> curves = periods ? periods->curves : CurvesOf(results, options);
  const bool power = results.power.fitted();
  // The axes hold the gaugings left out too, where a log axis can; the
  // curves keep to the stages fitted.
  const bool segmented = power && results.segmented && results.segmented->segments > 1;
  // The b subtracted from stages on a log axis has to belong to the curve drawn, so the order
  // matters: the periods' own, then the law in segments, then the stage error's fit, then the
  // plain power law, and 0 when no power law is fitted.
  const double offset = periods                    ? periods->offset
                        : segmented                  ? results.segmented->b.value
                        : StageErrorDrawn(results) ? results.stage_power->b
                                                   : (power ? results.power->b : 0.0);
  Range stages = results.stages;
  Range discharges = results.discharges;
  // Left-out gaugings too many for markers are not drawn, so they must not stretch the axes
  // either.
  if (results.left_out && !Shaded(results.left_out->h.size())) {
    const Gaugings& out = *results.left_out;
    for (std::size_t i = 0; i < out.h.size(); ++i) {
      if (!std::isfinite(out.h[i]) || !std::isfinite(out.q[i])) continue;
      if (options.view != View::kLinear && !(out.q[i] > 0)) continue;
      // The log-log axis holds H - b. With b = 0.5 a stage of 0.4 gives -0.1, which has no
      // logarithm, so it must not become the range's minimum.
      if (options.view == View::kLogLog && !(out.h[i] > offset)) continue;
      stages = {std::min(stages.min, out.h[i]), std::max(stages.max, out.h[i])};
      discharges = {std::min(discharges.min, out.q[i]), std::max(discharges.max, out.q[i])};
    }
  }
  const std::optional<Scales> found = ScalesFor(g, stages, discharges, curves, options, offset);
  if (!found) return Unplaceable();
  const Scales& scales = *found;
  const PageBox& main = scales.layout.main;
  const double main_bottom = main.top + main.height;

  Page page;
  const std::string title = g.title.empty() ? file : g.title;
  page.Text(kWidth / 2, 34, XmlText(title), "text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  std::string subtitle = file + " \u00b7 " + std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings");
  if (results.left_out) subtitle += ", " + std::to_string(results.left_out->h.size()) + " left out (hollow)";
  // b as the equation prints it: the digits that keep the curve within its
  // tolerance, not the seventeen of the estimate.
  if (periods) {
    subtitle += periods->b_text;
  } else if (power) {
    // Relies on the power curve being the first of the curves whenever a power law is fitted.
    subtitle += " \u00b7 b = " + DisplayNumber(curves.front().b) + (options.b_given ? " (given)" : " (estimated)");
  }
  page.Text(kWidth / 2, 58, XmlText(subtitle), "text-anchor=\"middle\" fill=\"#555\"");

  // The shades go first so that the grid and the curves lie over them, the
  // gaugings over the curves, and the legend where it hides none of them.
  DrawNegativeShades(page, curves, scales);
  DrawPanel(page, main, scales.x, scales.y, true, true);
  switch (options.view) {
    case View::kHydrometric:
      DrawYTitle(page, 30, main.top, main_bottom, AxisTitle("H", g.h_unit, false));
      page.Text(main.left + main.width / 2, main_bottom + 46, AxisTitle("Q", g.q_unit, true),
                "text-anchor=\"middle\" font-size=\"14\"");
      break;
    case View::kLogLog:
      DrawYTitle(page, 30, main.top, main_bottom, AxisTitle("Q", g.q_unit, true));
      break;
    case View::kLinear:
      // Page coordinates grow downwards. The linear axis starts at 0 or lower, so Q = 0 lies above
      // the bottom edge only when the axis reaches below 0; otherwise the frame already marks it.
      if (scales.y(0) < main_bottom) {
        page.Line(main.left, scales.y(0), main.left + main.width, scales.y(0), "stroke=\"#444\" stroke-width=\"1.2\"");
      }
      DrawYTitle(page, 30, main.top, main_bottom, AxisTitle("Q", g.q_unit, false));
      break;
  }
  if (segmented) DrawBreakpoints(page, *results.segmented, scales);
  if (periods) {
    for (const SegmentedPower* fit : periods->segmented) DrawBreakpoints(page, *fit, scales);
  }
  // A density lies under the curves, so that they stay visible; markers
  // over them.
  DrawnGaugings gaugings;
  std::vector<std::string> cut;
  // Error bars where the weighted fit used each gauging's own uncertainty.
  std::vector<double> spread;
  // The uncertainties are used only when there is one for each gauging. An empty spread means no
  // error bars, here and in the legend text below.
  if (results.weighted_power && g.u.size() == g.h.size()) {
    spread = RelativeStandardUncertainties(g.u, g.q, results.weighted_power->kind);
  }
  // A table's dates colour the gaugings, and give their residuals a panel
  // against time beneath the others.
  std::optional<DateScale> dated;
  if (periods) {
    // The time panel below reads results.dates whenever this is set, so a look with dates needs
    // results that have them too.
    dated = periods->dates;
  } else if (results.dates && results.dates->size() == g.h.size()) {
    const std::span<const std::int64_t> none;
    dated = DateScaleOf(*results.dates, results.left_out_dates ? std::span(*results.left_out_dates) : none);
  }
  if (Shaded(g.h.size())) {
    gaugings = DrawGaugings(page, g, scales, options.threads);
    cut = DrawCurves(page, curves, scales);
  } else {
    cut = DrawCurves(page, curves, scales);
    gaugings = DrawGaugings(page, g, scales, options.threads, spread,
                            dated ? std::span<const std::string>(dated->colours) : std::span<const std::string>());
  }
  if (results.left_out) DrawLeftOut(page, *results.left_out, scales, gaugings);
  std::vector<std::string> missing;
  if (!options.power_missing.empty()) missing.push_back("power: not drawn, " + options.power_missing);
  if (periods) missing.insert(missing.end(), periods->missing.begin(), periods->missing.end());
  if (const auto stage = StageErrorNotDrawn(results)) missing.push_back(*stage);
  // Returns 0 when the residual panel lies below the main one, and then the maximum keeps the
  // layout's own height. The 16 leaves a gap under the notes of a panel beside it.
  const double notes = DrawResidualPanel(page, g, periods ? periods->residual_curves : curves, scales,
                                         options.residuals, options.threads);
  double below = std::max(scales.layout.height, notes + 16);
  // The time panel starts at the lowest point so far, and its room is added only after it is
  // drawn, so that the legend is offered the space beneath it.
  if (dated) {
    const std::optional<TimePanel> panel = TimePanelOf(*dated, below, scales.residual_extent);
    if (!panel) return Unplaceable();
    const std::span<const std::int64_t> none;
    DrawTimeResiduals(page, *panel, *dated, g, *results.dates,
                      results.left_out_dates ? std::span(*results.left_out_dates) : none, curves, options.residuals);
    below += kTimePanelRoom;
  }
  std::vector<LegendEntry> entries =
      LegendEntries(g.h.size(), gaugings.nonpositive, curves, NegativeNotes(curves), cut, missing, options.bands_beyond);
  // Text goes in before the entry's last character, which stays at the end. It must be the
  // gaugings' entry, so this comes while that is still first. A density shows neither bars nor
  // date colours, hence the check on the count.
  if (!spread.empty() && !Shaded(g.h.size())) {
    entries.front().xml.insert(entries.front().xml.size() - 1, ", bars their own 95 % intervals");
  }
  if (dated && !Shaded(g.h.size()))
    entries.front().xml.insert(entries.front().xml.size() - 1, periods ? ", coloured by period" : ", coloured by date");
  // Finds its curve's entry by text, not by position, so the entry inserted below does not disturb
  // it.
  AddStageSigmaLine(entries, results);
  if (results.left_out) {
    const std::size_t n = results.left_out->h.size();
    // Second place keeps the left-out gaugings directly under the fitted ones; entries must not be
    // empty here.
    entries.insert(entries.begin() + 1, {LegendKey::kLeftOut, kPointColour,
                                         std::to_string(n) + (n == 1 ? " gauging" : " gaugings") +
                                             " left out of the fit" +
                                             (Shaded(n) ? ", not drawn: more than " + std::to_string(kMarkersUpTo) : "")});
  }
  double grows =
      DrawLegend(page, entries, scales, gaugings.points, gaugings.reach, CurvePoints(curves, scales), below);
  // A legend that adds no height leaves the notes and the time panel to set it. With a layout of
  // 700 and below at 850 the page grows by 150.
  if (grows == 0) grows = below - scales.layout.height;
  std::string svg = page.Finish(scales.layout.height + grows);
  // Checked on the finished text, so that one test covers the positions written by all the steps
  // above.
  if (!AllPositionsFinite(svg)) return Unplaceable();
  return svg;
}

}  // namespace plot
