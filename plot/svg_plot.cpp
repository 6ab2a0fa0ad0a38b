#include "plot/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/axis_ticks.h"
#include "plot/output_text.h"

namespace plot {

namespace {

// The page, in pixels: a tall panel for the curves, a low one for the
// residuals below it on the same H axis.
constexpr double kWidth = 960;
constexpr double kHeight = 820;
constexpr double kLeft = 96;
constexpr double kRight = 930;
constexpr double kMainTop = 88;
constexpr double kMainBottom = 520;
constexpr double kResidualTop = 596;
constexpr double kResidualBottom = 744;
constexpr int kSamples = 241;

constexpr const char* kFont = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
constexpr const char* kPointColour = "#1b1b1b";
constexpr const char* kPowerColour = "#1f5fa8";
constexpr const char* kQuadraticColour = "#d9600c";
constexpr const char* kNegativeShade = "#f6d3cc";
constexpr const char* kGridColour = "#e4e4e4";
constexpr const char* kFrameColour = "#555555";

std::string N(double v) { return FixedText(v, 1); }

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

struct Point {
  double h, q;
};

// One fitted curve: its samples over the observed stages and the residual
// of each gauging.
struct Curve {
  std::string name;
  const char* colour;
  std::string equation;  // XML, may hold a tspan
  std::vector<Point> samples;
  std::vector<double> residuals;
  bool defined = true;         // false when the fit gave NaN or infinities
  bool square_marker = false;  // for its residuals, told apart without colour
};

// A stroke-only path through `points`.
std::string PathData(const std::vector<Point>& points, const Scale& x, const Scale& y) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i ? " L" : "M";
    d += N(x(points[i].h));
    d += ',';
    d += N(y(points[i].q));
  }
  return d;
}

// The samples cut where the curve crosses Q = 0, the crossing found by
// straight-line interpolation between the samples on either side.
struct Stretch {
  bool negative;
  std::vector<Point> points;
};

std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples) {
  std::vector<Stretch> stretches;
  for (const Point& p : samples) {
    const bool negative = p.q < 0;
    if (stretches.empty()) {
      stretches.push_back({negative, {p}});
      continue;
    }
    Stretch& current = stretches.back();
    if (current.negative == negative) {
      current.points.push_back(p);
      continue;
    }
    const Point& before = current.points.back();
    const Point zero{before.h + (p.h - before.h) * (before.q / (before.q - p.q)), 0.0};
    current.points.push_back(zero);
    stretches.push_back({negative, {zero, p}});
  }
  return stretches;
}

std::string Signed(double value, bool first) {
  const std::string magnitude = RoundedText(std::fabs(value), 4);
  if (first) return value < 0 ? "\u2212" + magnitude : magnitude;
  return (value < 0 ? " \u2212 " : " + ") + magnitude;
}

std::string PowerEquation(const PowerModel& p) {
  std::string base = "H";
  if (p.b != 0) base = "(H" + Signed(-p.b, false) + ")";
  return "Q = " + RoundedText(p.a, 4) + "\u00b7" + base + "<tspan dy=\"-7\" font-size=\"11\">" + RoundedText(p.m, 4) +
         "</tspan>";
}

std::string QuadraticEquation(const QuadraticModel& m) {
  return "Q = " + Signed(m.a0, true) + Signed(m.a1, false) + "\u00b7H" + Signed(m.a2, false) + "\u00b7H\u00b2";
}

std::string AxisTitle(const char* quantity, const std::string& unit) {
  return unit.empty() ? quantity : std::string(quantity) + " [" + XmlText(unit) + "]";
}

class Page {
 public:
  Page() {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kWidth) + "\" height=\"" + N(kHeight) +
            "\" viewBox=\"0 0 " + N(kWidth) + " " + N(kHeight) + "\" font-family=\"" + kFont + "\" font-size=\"13\">\n";
    out_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  }

  void Raw(const std::string& element) { out_ += element + "\n"; }

  void Line(double x1, double y1, double x2, double y2, const std::string& style) {
    Raw("<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" " + style + "/>");
  }

  // `xml` is already escaped.
  void Text(double x, double y, const std::string& xml, const std::string& style) {
    Raw("<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" " + style + ">" + xml + "</text>");
  }

  std::string Finish() { return out_ + "</svg>\n"; }

 private:
  std::string out_;
};

// Grid, frame and tick labels of one panel; the H labels under it.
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
  page.Raw("<rect x=\"" + N(kLeft) + "\" y=\"" + N(top) + "\" width=\"" + N(kRight - kLeft) + "\" height=\"" +
           N(bottom - top) + "\" fill=\"none\" stroke=\"" + kFrameColour + "\"/>");
}

void DrawYTitle(Page& page, double top, double bottom, const std::string& xml) {
  const double middle = (top + bottom) / 2;
  page.Raw("<text x=\"0\" y=\"0\" transform=\"translate(26," + N(middle) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">" + xml + "</text>");
}

// Rough width of a text in the 13-pixel font, for sizing the legend box.
double TextWidth(const std::string& plain) {
  std::size_t characters = 0;
  for (unsigned char c : plain) characters += (c & 0xC0) != 0x80;
  return 7.3 * static_cast<double>(characters);
}

// The same text without its markup, for TextWidth.
std::string WithoutTags(const std::string& xml) {
  std::string plain;
  bool in_tag = false;
  for (char c : xml) {
    if (c == '<') in_tag = true;
    if (!in_tag) plain += c;
    if (c == '>') in_tag = false;
  }
  return plain;
}

// Every attribute value of our own elements is a number or a constant; text
// from the file is element content, where XmlText leaves no `="`.
bool AllPositionsFinite(const std::string& svg) {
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
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;

  std::vector<Curve> curves;
  auto add_curve = [&](std::string name, const char* colour, std::string equation, bool square, auto fitted) {
    Curve curve{std::move(name), colour, std::move(equation), {}, {}, true, square};
    for (int k = 0; k < kSamples; ++k) {
      const double h = k + 1 == kSamples ? h_max : h_min + (h_max - h_min) * k / (kSamples - 1);
      curve.samples.push_back({h, fitted(h)});
    }
    for (std::size_t i = 0; i < g.h.size(); ++i) curve.residuals.push_back(g.q[i] - fitted(g.h[i]));
    for (const Point& p : curve.samples) curve.defined = curve.defined && std::isfinite(p.q);
    curves.push_back(std::move(curve));
  };
  if (power) {
    add_curve("power", kPowerColour, PowerEquation(*power), false, [&](double h) { return PowerQ(*power, h); });
  }
  if (quadratic) {
    add_curve("quadratic", kQuadraticColour, XmlText(QuadraticEquation(*quadratic)), true,
              [&](double h) { return QuadraticQ(*quadratic, h); });
  }

  // Discharge starts at 0 on the page, or below it when a curve goes there.
  double q_low = 0.0;
  double q_high = *std::max_element(g.q.begin(), g.q.end());
  q_low = std::min(q_low, *std::min_element(g.q.begin(), g.q.end()));
  double residual_extent = 0.0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) {
      q_low = std::min(q_low, p.q);
      q_high = std::max(q_high, p.q);
    }
    for (double r : curve.residuals) residual_extent = std::max(residual_extent, std::fabs(r));
  }
  // A little room at the ends keeps the outermost points off the frame.
  // In halves, and held within the doubles, so that data near the largest
  // double still get an axis.
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double h_room = (h_max / 2 - h_min / 2) * 0.04;
  const double q_room = (q_high / 2 - q_low / 2) * 0.04;
  const std::optional<Axis> h_found =
      NiceAxis(std::max(h_min - h_room, -kLargest), std::min(h_max + h_room, kLargest), 8);
  const std::optional<Axis> q_found = NiceAxis(q_low, std::min(q_high + q_room, kLargest), 6);
  const std::optional<Axis> r_found = NiceAxis(-residual_extent, residual_extent, 4);
  if (!h_found || !q_found || !r_found) return std::nullopt;
  const Axis& h_axis = *h_found;
  const Axis& q_axis = *q_found;
  const Axis& r_axis = *r_found;
  const Scale x{h_axis.min, h_axis.max, kLeft, kRight};
  const Scale y{q_axis.min, q_axis.max, kMainBottom, kMainTop};
  const Scale ry{r_axis.min, r_axis.max, kResidualBottom, kResidualTop};

  Page page;
  const std::string title = g.title.empty() ? file : g.title;
  page.Text(kWidth / 2, 34, XmlText(title), "text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  std::string subtitle = file + " \u00b7 " + std::to_string(g.h.size()) + (g.h.size() == 1 ? " gauging" : " gaugings");
  if (power) subtitle += " \u00b7 b = " + ShortestText(power->b);
  page.Text(kWidth / 2, 58, XmlText(subtitle), "text-anchor=\"middle\" fill=\"#555\"");

  // The H ranges where a curve gives negative discharge, shaded under Q = 0.
  std::vector<std::string> negative_notes;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& s : SplitAtZero(curve.samples)) {
      if (!s.negative) continue;
      const double from = s.points.front().h;
      const double to = s.points.back().h;
      page.Raw("<rect x=\"" + N(x(from)) + "\" y=\"" + N(y(0)) + "\" width=\"" + N(std::max(1.0, x(to) - x(from))) +
               "\" height=\"" + N(kMainBottom - y(0)) + "\" fill=\"" + kNegativeShade + "\"/>");
      negative_notes.push_back(curve.name + " gives Q < 0 for H " + RoundedText(from, 3) + "\u2013" +
                               RoundedText(to, 3));
    }
  }
  DrawPanel(page, h_axis, q_axis, x, y, kMainTop, kMainBottom);
  if (q_axis.min < 0) page.Line(kLeft, y(0), kRight, y(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  DrawYTitle(page, kMainTop, kMainBottom, AxisTitle("Q", g.q_unit));

  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& s : SplitAtZero(curve.samples)) {
      page.Raw("<path d=\"" + PathData(s.points, x, y) + "\" fill=\"none\" stroke=\"" + curve.colour +
               "\" stroke-width=\"2.4\" stroke-linejoin=\"round\"" + (s.negative ? " stroke-dasharray=\"7 5\"" : "") +
               "/>");
    }
  }
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    page.Raw("<circle cx=\"" + N(x(g.h[i])) + "\" cy=\"" + N(y(g.q[i])) + "\" r=\"4\" fill=\"" + kPointColour +
             "\" fill-opacity=\"0.85\" stroke=\"#ffffff\" stroke-width=\"0.8\"/>");
  }

  // The legend, in the upper left where a rising curve leaves room.
  struct Entry {
    std::string marker;  // "point", "line", "dash"
    const char* colour;
    std::string xml;
  };
  std::vector<Entry> entries;
  entries.push_back({"point", kPointColour, "gaugings (n = " + std::to_string(g.h.size()) + ")"});
  for (const Curve& curve : curves) {
    entries.push_back(
        {"line", curve.colour,
         curve.name + ": " + (curve.defined ? curve.equation : std::string("not defined for these data"))});
  }
  for (const std::string& note : negative_notes) entries.push_back({"shade", kQuadraticColour, XmlText(note)});
  double legend_width = 0;
  for (const Entry& e : entries) legend_width = std::max(legend_width, TextWidth(WithoutTags(e.xml)));
  legend_width += 52;
  const double legend_left = kLeft + 12;
  const double legend_top = kMainTop + 12;
  const double row = 22;
  page.Raw("<rect x=\"" + N(legend_left) + "\" y=\"" + N(legend_top) + "\" width=\"" + N(legend_width) +
           "\" height=\"" + N(row * static_cast<double>(entries.size()) + 10) +
           "\" fill=\"#ffffff\" fill-opacity=\"0.92\" stroke=\"#bbbbbb\" rx=\"4\"/>");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const double cy = legend_top + 16 + row * static_cast<double>(i);
    const double mx = legend_left + 10;
    if (e.marker == "point") {
      page.Raw("<circle cx=\"" + N(mx + 14) + "\" cy=\"" + N(cy) + "\" r=\"4\" fill=\"" + e.colour + "\"/>");
    } else if (e.marker == "line") {
      page.Line(mx, cy, mx + 28, cy, std::string("stroke=\"") + e.colour + "\" stroke-width=\"2.4\"");
    } else {
      page.Raw("<rect x=\"" + N(mx) + "\" y=\"" + N(cy - 6) + "\" width=\"28\" height=\"12\" fill=\"" + kNegativeShade +
               "\"/>");
      page.Line(mx, cy, mx + 28, cy,
                std::string("stroke=\"") + e.colour + "\" stroke-width=\"2.4\" stroke-dasharray=\"7 5\"");
    }
    page.Text(mx + 38, cy + 4.5, e.xml, "");
  }

  // Residuals on the same H scale.
  DrawPanel(page, h_axis, r_axis, x, ry, kResidualTop, kResidualBottom);
  page.Line(kLeft, ry(0), kRight, ry(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  std::string caption = "residuals: Q observed \u2212 Q fitted";
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    caption += std::string("\u2003\u2003<tspan fill=\"") + curve.colour + "\">" +
               (curve.square_marker ? "\u25a0" : "\u25cf") + "</tspan> " + curve.name;
  }
  page.Text(kLeft + 10, kResidualTop + 18, caption, "fill=\"#333\"");
  DrawYTitle(page, kResidualTop, kResidualBottom, AxisTitle("residual", g.q_unit));
  page.Text((kLeft + kRight) / 2, kResidualBottom + 44, AxisTitle("H", g.h_unit),
            "text-anchor=\"middle\" font-size=\"14\"");
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (std::size_t i = 0; i < g.h.size(); ++i) {
      const double cx = x(g.h[i]);
      const double cy = ry(curve.residuals[i]);
      if (curve.square_marker) {
        page.Raw("<rect x=\"" + N(cx - 3.5) + "\" y=\"" + N(cy - 3.5) + "\" width=\"7\" height=\"7\" fill=\"" +
                 curve.colour + "\" fill-opacity=\"0.85\"/>");
      } else {
        page.Raw("<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"4\" fill=\"" + curve.colour +
                 "\" fill-opacity=\"0.85\"/>");
      }
    }
  }
  std::string svg = page.Finish();
  if (!AllPositionsFinite(svg)) return std::nullopt;
  return svg;
}

}  // namespace plot
