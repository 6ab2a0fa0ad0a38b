/*
 * Builds the SVG document as text: the drawing functions append elements to the page's body, and
 * Finish wraps them in the root element. SVG paints in document order, so the order of calls
 * decides what covers what, and DrawPanel relies on this for its shading, grid and frame. Page y
 * grows downwards. Texts arrive as XML, except tick labels and axis units, which are escaped here.
 */
#include "plot/picture/svg_page.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "plot/base/output_text.h"

namespace plot::svg {

namespace {

constexpr const char* kFont = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
constexpr const char* kGridColour = "#e4e4e4";
constexpr const char* kMinorGridColour = "#f2f2f2";
constexpr const char* kStripShade = "#f1f1f1";
constexpr const char* kFrameColour = "#555555";

// The labels of one axis that fit without touching.
class LabelRoom {
 public:
  explicit LabelRoom(double gap) : gap_(gap) {}
  // Books the interval around `centre` if it keeps the gap to those already booked; a refused
  // label books nothing, so earlier callers have priority. With a gap of 8, a label 40 wide at 100
  // holds 80 to 120; another of that width is refused at 147 and fits at 148.
  bool Take(double centre, double extent) {
    for (const auto& [from, to] : taken_) {
      if (centre + extent / 2 + gap_ > from && centre - extent / 2 - gap_ < to) return false;
    }
    taken_.push_back({centre - extent / 2, centre + extent / 2});
    return true;
  }

 private:
  double gap_;
  std::vector<std::pair<double, double>> taken_;
};

}  // namespace

std::string Px(double v) { return FixedText(v, 1); }

Layout LayoutOf(View view) {
  // Both panels have the same top and height here, which lets one stage axis serve the two; in the
  // other layout they share left edge and width instead. Changing one box of a pair breaks that
  // alignment.
  if (view == View::kHydrometric) return {{96, 88, 590, 500}, {740, 88, 190, 500}, 670, true};
  return {{96, 88, 834, 432}, {96, 596, 834, 148}, 820, false};
}

void Page::Raw(const std::string& element) { body_ += element + "\n"; }

void Page::Line(double x1, double y1, double x2, double y2, const std::string& style) {
  Raw("<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" " + style + "/>");
}

void Page::Text(double x, double y, const std::string& xml, const std::string& style) {
  Raw("<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" " + style + ">" + xml + "</text>");
}

void Page::Rect(const PageBox& box, const std::string& style) {
  Raw("<rect x=\"" + Px(box.left) + "\" y=\"" + Px(box.top) + "\" width=\"" + Px(box.width) + "\" height=\"" +
      Px(box.height) + "\" " + style + "/>");
}

// The height is written only here, so it can be settled after the drawing, once the legend has
// said how much the page grows. The white background comes before the body and so lies beneath it.
std::string Page::Finish(double height) const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(kWidth) +
         "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(height) + "\" font-family=\"" +
         kFont + "\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body_ + "</svg>\n";
}

void DrawPanel(Page& page, const PageBox& box, const PageAxis& x, const PageAxis& y, bool x_labels, bool y_labels) {
  const double right = box.left + box.width;
  const double bottom = box.top + box.height;
  // A log axis has a strip only where strip_to lies apart from the axis's start on the page.
  const bool x_strip = x.log() && x.strip_to() != x.page_from();
  const bool y_strip = y.log() && y.strip_to() != y.page_from();
  const std::string shade = std::string("fill=\"") + kStripShade + "\"";
  if (x_strip) page.Rect({box.left, box.top, x.strip_to() - box.left, box.height}, shade);
  // The strip for Q or stage at or below 0 is at the low end of the axis, which on the page is the
  // bottom.
  if (y_strip) page.Rect({box.left, y.strip_to(), box.width, bottom - y.strip_to()}, shade);
  for (const PageAxis::Tick& t : x.ticks()) {
    page.Line(t.page, box.top, t.page, bottom,
              std::string("stroke=\"") + (t.major ? kGridColour : kMinorGridColour) + "\"");
    page.Line(t.page, bottom, t.page, bottom + (t.major ? 6 : 3), std::string("stroke=\"") + kFrameColour + "\"");
  }
  for (const PageAxis::Tick& t : y.ticks()) {
    page.Line(box.left, t.page, right, t.page,
              std::string("stroke=\"") + (t.major ? kGridColour : kMinorGridColour) + "\"");
    page.Line(box.left - (t.major ? 6 : 3), t.page, box.left, t.page, std::string("stroke=\"") + kFrameColour + "\"");
  }
  const std::string style = "fill=\"#333\"";
  LabelRoom x_room(8), y_room(3);
  const std::string strip_label = "\u2264 0";
  // The strip's label asks before the tick labels and so wins over them. Take stands last in the
  // condition because it books room, which a label that is not drawn must not do.
  if (x_strip && x_labels && x_room.Take((box.left + x.strip_to()) / 2, TextWidth(strip_label))) {
    page.Text((box.left + x.strip_to()) / 2, bottom + 20, strip_label, "text-anchor=\"middle\" " + style);
  }
  if (y_strip && y_labels && y_room.Take((bottom + y.strip_to()) / 2, 13)) {
    page.Text(box.left - 9, (bottom + y.strip_to()) / 2 + 4.5, strip_label, "text-anchor=\"end\" " + style);
  }
  // Major ticks book their room in the first pass, minor ones get what is left. Labels up the y
  // axis count as 13 high with a gap of 3: beside a major one at 100, a minor one at 110 is
  // dropped and one at 116 stays.
  for (bool major : {true, false}) {
    for (const PageAxis::Tick& t : x.ticks()) {
      // A long label at the page's edge moves in rather than off the page.
      const double half = TextWidth(t.label) / 2;
      // A label of 73 pixels on a tick at 930 is centred at 921.5, while the tick itself stays.
      // std::clamp needs its lower bound no greater than the upper, so a label may be at most 956
      // wide.
      const double centre = std::clamp(t.page, half + 2, kWidth - half - 2);
      if (x_labels && t.major == major && !t.label.empty() && x_room.Take(centre, 2 * half)) {
        page.Text(centre, bottom + 20, XmlText(t.label), "text-anchor=\"middle\" " + style);
      }
    }
    for (const PageAxis::Tick& t : y.ticks()) {
      if (y_labels && t.major == major && !t.label.empty() && y_room.Take(t.page, 13)) {
        page.Text(box.left - 9, t.page + 4.5, XmlText(t.label), "text-anchor=\"end\" " + style);
      }
    }
  }
  // Last, so that the frame lies over the ends of the grid lines and the edge of the shading.
  page.Rect(box, std::string("class=\"frame\" fill=\"none\" stroke=\"") + kFrameColour + "\"");
}

void DrawYTitle(Page& page, double x, double top, double bottom, const std::string& xml) {
  // The text sits at the origin, is turned to read upwards and then moved, so the anchor falls on
  // the middle of the span.
  page.Raw("<text x=\"0\" y=\"0\" transform=\"translate(" + Px(x) + "," + Px((top + bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">" + xml + "</text>");
}

std::string AxisTitle(const std::string& quantity, const std::string& unit, bool log) {
  const std::string title = unit.empty() ? quantity : quantity + " [" + XmlText(unit) + "]";
  return log ? title + ", log scale" : title;
}

// Counts 7.3 pixels a character outside tags. UTF-8 continuation bytes are skipped, so "≤ 0" is
// three characters and 21.9 wide, though five bytes long. An entity counts with all its letters,
// which makes the estimate wider.
double TextWidth(const std::string& xml) {
  std::size_t characters = 0;
  bool in_tag = false;
  for (unsigned char c : xml) {
    if (c == '<') in_tag = true;
    if (!in_tag) characters += (c & 0xC0) != 0x80;
    if (c == '>') in_tag = false;
  }
  return 7.3 * static_cast<double>(characters);
}

}  // namespace plot::svg
