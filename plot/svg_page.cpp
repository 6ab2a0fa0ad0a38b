/*
 * Builds an SVG document as one growing string and supplies the pieces the picture is drawn from.
 * The constructor writes the opening tag and a white background, each drawing call then appends
 * one element through Raw, and Finish closes the root. SVG paints in document order, so the order
 * of the calls decides what lies on top. Coordinates go through Px, and text is inserted as given,
 * so callers escape it first.
 */
#include "plot/svg_page.h"

#include <utility>

#include "plot/output_text.h"

namespace plot::svg {

namespace {

constexpr const char* kFont = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
constexpr const char* kGridColour = "#e4e4e4";
constexpr const char* kFrameColour = "#555555";

}  // namespace

std::string Px(double v) { return FixedText(v, 1); }

Page::Page() {
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(kWidth) + "\" height=\"" + Px(kHeight) +
          "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(kHeight) + "\" font-family=\"" + kFont + "\" font-size=\"13\">\n";
  out_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

void Page::Raw(const std::string& element) { out_ += element + "\n"; }

void Page::Line(double x1, double y1, double x2, double y2, const std::string& style) {
  Raw("<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" " + style + "/>");
}

void Page::Text(double x, double y, const std::string& xml, const std::string& style) {
  Raw("<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" " + style + ">" + xml + "</text>");
}

// The moved string lets operator+ append the closing tag to the existing buffer instead of copying
// the document.
std::string Page::Finish() { return std::move(out_) + "</svg>\n"; }

void DrawPanel(Page& page, const Axis& h_axis, const Axis& q_axis, const Scale& x, const Scale& y, double top,
               double bottom) {
  for (double tick : h_axis.ticks) {
    page.Line(x(tick), top, x(tick), bottom, std::string("stroke=\"") + kGridColour + "\"");
    page.Text(x(tick), bottom + 18, FixedText(tick, h_axis.decimals), "text-anchor=\"middle\" fill=\"#333\"");
  }
  for (double tick : q_axis.ticks) {
    page.Line(kLeft, y(tick), kRight, y(tick), std::string("stroke=\"") + kGridColour + "\"");
    page.Text(kLeft - 8, y(tick) + 4.5, FixedText(tick, q_axis.decimals), "text-anchor=\"end\" fill=\"#333\"");
  }
  // The frame follows the grid so that it covers the line ends, and has no fill, which would hide
  // everything drawn before it.
  page.Raw("<rect x=\"" + Px(kLeft) + "\" y=\"" + Px(top) + "\" width=\"" + Px(kRight - kLeft) + "\" height=\"" +
           Px(bottom - top) + "\" fill=\"none\" stroke=\"" + kFrameColour + "\"/>");
}

void DrawYTitle(Page& page, double top, double bottom, const std::string& xml) {
  const double middle = (top + bottom) / 2;
  // The rotation applies first, about the origin where the text sits, and the shift then carries
  // it into place: for a panel from 88 to 520 the centre lands at y = 304.
  page.Raw("<text x=\"0\" y=\"0\" transform=\"translate(26," + Px(middle) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">" + xml + "</text>");
}

std::string AxisTitle(const char* quantity, const std::string& unit) {
  return unit.empty() ? quantity : std::string(quantity) + " [" + XmlText(unit) + "]";
}

}  // namespace plot::svg
