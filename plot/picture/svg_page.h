// The page of the rating-curve picture: the layout of each view in pixels,
// its colours, and the SVG elements every part of the picture is made of.
#pragma once

#include <string>

#include "plot/picture/legend_placement.h"
#include "plot/picture/page_axis.h"
#include "plot/views/picture_options.h"

namespace plot::svg {

inline constexpr double kWidth = 960;

inline constexpr const char* kPointColour = "#1b1b1b";
inline constexpr const char* kNonPositiveColour = "#c0262d";
inline constexpr const char* kPowerColour = "#1f5fa8";
inline constexpr const char* kQuadraticColour = "#d9600c";
inline constexpr const char* kNegativeShade = "#f6d3cc";

// A page coordinate, one decimal: finer than any screen shows.  235.04 -> "235.0"
std::string Px(double v);

// The main panel and the residual panel: beside it in the hydrometric view
// (sharing the stage axis up the page), below it otherwise (sharing the
// horizontal axis). `height` is the page's before a legend that found no
// room inside the main panel.
struct Layout {
  PageBox main, residual;
  double height = 0.0;
  bool residual_beside = false;
};
Layout LayoutOf(View view);

// The document, element by element, one per line.
class Page {
 public:
  void Raw(const std::string& element);
  void Line(double x1, double y1, double x2, double y2, const std::string& style);
  // `xml` is already escaped.
  void Text(double x, double y, const std::string& xml, const std::string& style);
  void Rect(const PageBox& box, const std::string& style);

  // The whole document, `height` pixels high.
  std::string Finish(double height) const;

 private:
  std::string body_;
};

// Grid, frame, the strip of a log axis and the tick labels of one panel,
// the labels that would touch another left out (decades kept first).
void DrawPanel(Page& page, const PageBox& box, const PageAxis& x, const PageAxis& y, bool x_labels, bool y_labels);

// A vertical axis title at `x`, centred between `top` and `bottom`.
void DrawYTitle(Page& page, double x, double top, double bottom, const std::string& xml);

// "Q [m3/s]", "Q" when the file names no unit, ", log scale" after it on a
// log axis; XML.
std::string AxisTitle(const std::string& quantity, const std::string& unit, bool log);

// Rough width of a text in the 13-pixel font, markup left out.
double TextWidth(const std::string& xml);

}  // namespace plot::svg
