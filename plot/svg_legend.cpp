/*
 * Builds the legend's entries and draws them as a box in the main panel. LegendEntries fixes the
 * order and makes every text ready as XML; DrawLegend then sizes the box from the longest text and
 * the number of entries before placing a symbol and a text in each row. Text widths are estimated
 * from character counts, not measured.
 */
#include "plot/svg_legend.h"

#include <algorithm>

#include "plot/output_text.h"
#include "plot/svg_density.h"
#include "plot/svg_page.h"

namespace plot::svg {

namespace {

// Rough width of a text in the 13-pixel font, for sizing the legend box.
double TextWidth(const std::string& plain) {
  std::size_t characters = 0;
  // Skips UTF-8 continuation bytes, so "H²" counts as two characters, not three, and gives 14.6.
  for (unsigned char c : plain) characters += (c & 0xC0) != 0x80;
  return 7.3 * static_cast<double>(characters);
}

// The same text without its markup, for TextWidth.
std::string WithoutTags(const std::string& xml) {
  std::string plain;
  bool in_tag = false;
  for (char c : xml) {
    // The order of the tests matters: the flag is set before the copy and cleared after it, so
    // both angle brackets are dropped with the tag.
    if (c == '<') in_tag = true;
    if (!in_tag) plain += c;
    if (c == '>') in_tag = false;
  }
  return plain;
}

// Each symbol fits a box 28 wide starting at mx and is centred on cy, which keeps the texts
// aligned.
void DrawKey(Page& page, const LegendEntry& e, double mx, double cy) {
  switch (e.key) {
    case LegendKey::kPoint:
      page.Raw("<circle cx=\"" + Px(mx + 14) + "\" cy=\"" + Px(cy) + "\" r=\"4\" fill=\"" + e.colour + "\"/>");
      return;
    case LegendKey::kLine:
      page.Line(mx, cy, mx + 28, cy, std::string("stroke=\"") + e.colour + "\" stroke-width=\"2.4\"");
      return;
    case LegendKey::kShade:
      page.Raw("<rect x=\"" + Px(mx) + "\" y=\"" + Px(cy - 6) + "\" width=\"28\" height=\"12\" fill=\"" +
               kNegativeShade + "\"/>");
      page.Line(mx, cy, mx + 28, cy,
                std::string("stroke=\"") + e.colour + "\" stroke-width=\"2.4\" stroke-dasharray=\"7 5\"");
      return;
  }
}

}  // namespace

std::vector<LegendEntry> LegendEntries(std::size_t gaugings, const std::vector<Curve>& curves,
                                       const std::vector<std::string>& negative_notes) {
  std::vector<LegendEntry> entries;
  std::string points = "gaugings (n = " + std::to_string(gaugings);
  if (Shaded(gaugings)) points += ", " + DensityNote();
  entries.push_back({LegendKey::kPoint, kPointColour, points + ")"});
  for (const Curve& curve : curves) {
    entries.push_back(
        {LegendKey::kLine, curve.colour,
         curve.name + ": " + (curve.defined ? curve.equation : std::string("not defined for these data"))});
  }
  // Notes arrive as plain text and are escaped here; a curve's equation is already XML, and
  // escaping it again would show its tags.
  for (const std::string& note : negative_notes)
    entries.push_back({LegendKey::kShade, kQuadraticColour, XmlText(note)});
  return entries;
}

void DrawLegend(Page& page, const std::vector<LegendEntry>& entries) {
  double legend_width = 0;
  for (const LegendEntry& e : entries) legend_width = std::max(legend_width, TextWidth(WithoutTags(e.xml)));
  // Texts start 48 from the box's left edge, 10 of margin and 38 for the symbol, so 52 leaves 4 on
  // the right.
  legend_width += 52;
  const double legend_left = kLeft + 12;
  const double legend_top = kMainTop + 12;
  const double row = 22;
  page.Raw("<rect x=\"" + Px(legend_left) + "\" y=\"" + Px(legend_top) + "\" width=\"" + Px(legend_width) +
           "\" height=\"" + Px(row * static_cast<double>(entries.size()) + 10) +
           "\" fill=\"#ffffff\" fill-opacity=\"0.92\" stroke=\"#bbbbbb\" rx=\"4\"/>");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Two entries give a box 54 high with row centres at 16 and 38.
    const double cy = legend_top + 16 + row * static_cast<double>(i);
    const double mx = legend_left + 10;
    DrawKey(page, entries[i], mx, cy);
    page.Text(mx + 38, cy + 4.5, entries[i].xml, "");
  }
}

}  // namespace plot::svg
