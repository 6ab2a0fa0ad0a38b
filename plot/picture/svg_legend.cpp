/*
 * Works in two steps: LegendEntries turns the counts, curves and notes into a flat list of rows,
 * and DrawLegend measures that list, finds a box for it and draws it row by row, with DrawKey for
 * the symbols. The order of the list is the order down the page. A row's text is XML once it is in
 * the list, so plain notes are escaped while the list is built and not again on drawing. The box
 * depends on the widest text and the number of rows, so the list must be complete before
 * DrawLegend runs.
 */
#include "plot/picture/svg_legend.h"

#include <algorithm>

#include "plot/base/output_text.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_scales.h"

namespace plot::svg {

namespace {

// Pixels from the middle of one row to the next; the tallest box among the symbols is 14 high,
// which leaves 8 between neighbours.
constexpr double kRow = 22;
// DrawLegend repeats this value as a literal for the text of a note, so the two have to change
// together.
constexpr const char* kNoteColour = "#8a2b00";

// `mx` is the left edge of the symbol, `cy` the middle of its row. Lines and boxes stay within 28
// pixels and circles are centred at mx + 14, so that every text can start at the same x.
void DrawKey(Page& page, const LegendEntry& e, double mx, double cy) {
  const std::string colour = std::string("\"") + e.colour + "\"";
  switch (e.key) {
    case LegendKey::kPoint:
      page.Raw("<circle cx=\"" + Px(mx + 14) + "\" cy=\"" + Px(cy) + "\" r=\"4\" fill=" + colour + "/>");
      return;
    case LegendKey::kNonPositive:
      page.Raw("<circle cx=\"" + Px(mx + 14) + "\" cy=\"" + Px(cy) + "\" r=\"4\" fill=\"#ffffff\" stroke=" + colour +
               " stroke-width=\"2\"/>");
      return;
    case LegendKey::kLeftOut:
      page.Raw("<circle cx=\"" + Px(mx + 14) + "\" cy=\"" + Px(cy) + "\" r=\"4\" fill=\"none\" stroke=" + colour +
               " stroke-width=\"1.2\"/>");
      return;
    case LegendKey::kLine:
      page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"2.4\"");
      return;
    case LegendKey::kShade:
      // The entry's colour goes to the dashed line alone; the fill is the fixed shade for negative
      // Q.
      page.Rect({mx, cy - 6, 28, 12}, std::string("fill=\"") + kNegativeShade + "\"");
      page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"2.4\" stroke-dasharray=\"7 5\"");
      return;
    case LegendKey::kBand:
      page.Rect({mx, cy - 6, 28, 12}, "fill=" + colour + " fill-opacity=\"0.14\"");
      return;
    case LegendKey::kBeyond:
      page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"1.8\" stroke-dasharray=\"3 4\"");
      return;
    case LegendKey::kContinued:
      // The row still takes its height, so the text lines up under the entry above.
      return;
    case LegendKey::kBreakpoint:
      page.Rect({mx + 8, cy - 7, 12, 14}, "fill=" + colour + " fill-opacity=\"0.07\"");
      page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"1\" stroke-dasharray=\"2 3\"");
      return;
    case LegendKey::kNote:
      page.Text(mx + 14, cy + 5, "!", "text-anchor=\"middle\" font-weight=\"bold\" fill=" + colour);
      return;
  }
}

}  // namespace

std::vector<LegendEntry> LegendEntries(std::size_t gaugings, std::size_t nonpositive, const std::vector<Curve>& curves,
                                       const std::vector<std::string>& negative_notes,
                                       const std::vector<std::string>& cut, const std::vector<std::string>& missing,
                                       bool range) {
  std::vector<LegendEntry> entries;
  // The parenthesis stays open until the entry is pushed, so that the density note can go inside
  // it; 12 gaugings without shading give "gaugings (n = 12)".
  std::string points = "gaugings (n = " + std::to_string(gaugings);
  if (Shaded(gaugings)) points += ", " + DensityNote();
  entries.push_back({LegendKey::kPoint, kPointColour, points + ")"});
  if (nonpositive > 0) {
    entries.push_back({LegendKey::kNonPositive, kNonPositiveColour,
                       std::to_string(nonpositive) + (nonpositive == 1 ? " gauging" : " gaugings") +
                           " with Q \u2264 0, drawn in the \u2264 0 strip"});
  }
  bool segmented = false;
  for (const Curve& curve : curves) {
    entries.push_back(
        {LegendKey::kLine, curve.colour,
         curve.name + ": " + (curve.defined ? curve.equation : std::string("not defined for these data"))});
    if (!curve.defined) continue;
    // Starts at 1: three segment equations add two rows beneath the curve's own.
    for (std::size_t i = 1; i < curve.segment_equations.size(); ++i) {
      entries.push_back({LegendKey::kContinued, curve.colour, curve.segment_equations[i]});
    }
    segmented = segmented || !curve.segment_equations.empty();
  }
  if (segmented) entries.push_back({LegendKey::kBreakpoint, kPowerColour, "breakpoints, 95 % intervals shaded"});
  for (const std::string& note : negative_notes) {
    entries.push_back({LegendKey::kShade, kQuadraticColour, XmlText(note)});
  }
  bool extrapolated = false;
  // One stretch on one defined curve is enough for the single entry; curves from PeriodCurve have
  // both lists cleared and do not cause it.
  for (const Curve& curve : curves) extrapolated = extrapolated || (curve.defined && (curve.below.size() + curve.above.size()) > 0);
  if (extrapolated) {
    entries.push_back({LegendKey::kBeyond, kPointColour,
                       range ? "beyond the gauged stages (--range), bands lighter"
                             : "beyond the gauged stages (--table-range)"});
  }
  for (const Curve& curve : curves) {
    if (curve.defined && !curve.band.empty()) {
      entries.push_back({LegendKey::kBand, curve.colour, "95 % prediction band, " + curve.name});
    }
  }
  if (!cut.empty()) {
    std::string names;
    for (const std::string& name : cut) names += (names.empty() ? "" : ", ") + name;
    entries.push_back({LegendKey::kNote, kNoteColour, "cut at the panel's edge: " + XmlText(names)});
  }
  for (const std::string& note : missing) entries.push_back({LegendKey::kNote, kNoteColour, XmlText(note)});
  return entries;
}

double DrawLegend(Page& page, const std::vector<LegendEntry>& entries, const Scales& scales,
                  const std::vector<PagePoint>& gaugings, double radius, const std::vector<PagePoint>& curve_points,
                  double below) {
  double width = 0;
  for (const LegendEntry& e : entries) width = std::max(width, TextWidth(e.xml));
  // 10 before the symbol, 38 from there to the text and 10 after it: a text 100 wide needs a box
  // of 158.
  width += 58;
  const double height = kRow * static_cast<double>(entries.size()) + 10;
  const PageBox& main = scales.layout.main;
  double grows = 0;
  PageBox box;
  if (const auto inside = PlaceLegend(main, width, height, 10, gaugings, radius + 3, curve_points)) {
    box = *inside;
  } else {
    box = {main.left, below, std::min(width, kWidth - main.left - 10), height};
    // Added to the layout's height this gives below + height + 16, a margin of 16 under the box.
    // With a layout of 820, `below` 800 and a box of 120 the page grows by 116 to 936.
    grows = below - scales.layout.height + height + 16;
  }
  page.Rect(box, "class=\"legend\" fill=\"#ffffff\" stroke=\"#bbbbbb\" rx=\"4\"");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first row's middle is 16 under the top edge and the last one's 16 above the bottom: five
    // rows make a box of 120 with the last middle at 104.
    const double cy = box.top + 16 + kRow * static_cast<double>(i);
    const double mx = box.left + 10;
    DrawKey(page, entries[i], mx, cy);
    page.Text(mx + 38, cy + 4.5, entries[i].xml,
              entries[i].key == LegendKey::kNote ? "class=\"note\" fill=\"#8a2b00\"" : "");
  }
  return grows;
}

}  // namespace plot::svg
