// The page of the rating-curve picture: its layout in pixels, its colours,
// and the SVG elements every part of the picture is made of.
#pragma once

#include <cmath>
#include <string>

#include "plot/axis_ticks.h"

namespace plot::svg {

// A tall panel for the curves, a low one for the residuals below it on the
// same H axis.
inline constexpr double kWidth = 960;
inline constexpr double kHeight = 820;
inline constexpr double kLeft = 96;
inline constexpr double kRight = 930;
inline constexpr double kMainTop = 88;
inline constexpr double kMainBottom = 520;
inline constexpr double kResidualTop = 596;
inline constexpr double kResidualBottom = 744;

inline constexpr const char* kPointColour = "#1b1b1b";
inline constexpr const char* kPowerColour = "#1f5fa8";
inline constexpr const char* kQuadraticColour = "#d9600c";
inline constexpr const char* kNegativeShade = "#f6d3cc";

// A page coordinate, one decimal: finer than any screen shows.  235.04 -> "235.0"
std::string Px(double v);

// Data to page coordinates along one axis.
struct Scale {
  double data_from, data_to, page_from, page_to;
  // In halves, which are exact for every normal double and cannot overflow
  // across the whole range of doubles; dividing first only where the product
  // would overflow.
  double operator()(double v) const {
    const double offset = v / 2 - data_from / 2;
    const double span = data_to / 2 - data_from / 2;
    const double product = offset * (page_to - page_from);
    if (std::isfinite(product)) return page_from + product / span;
    return page_from + offset / span * (page_to - page_from);
  }
};

// The document, element by element, one per line.
class Page {
 public:
  Page();

  void Raw(const std::string& element);
  void Line(double x1, double y1, double x2, double y2, const std::string& style);
  // `xml` is already escaped.
  void Text(double x, double y, const std::string& xml, const std::string& style);

  // The whole document; the page is not used afterwards.
  std::string Finish();

 private:
  std::string out_;
};

// Grid, frame and tick labels of one panel between `top` and `bottom`; the
// H labels under it.
void DrawPanel(Page& page, const Axis& h_axis, const Axis& q_axis, const Scale& x, const Scale& y, double top,
               double bottom);

// A vertical axis title centred on the panel.
void DrawYTitle(Page& page, double top, double bottom, const std::string& xml);

// "Q [m3/s]", or "Q" when the file names no unit; XML.
std::string AxisTitle(const char* quantity, const std::string& unit);

}  // namespace plot::svg
