#include "plot/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "fit/power.h"
#include "plot/equation_text.h"
#include "plot/legend_placement.h"
#include "plot/output_text.h"
#include "plot/page_axis.h"

namespace plot {

namespace {

constexpr double kWidth = 960;
constexpr int kSamples = 241;
constexpr double kStrip = 22;  // the strip of a log axis for Q <= 0
constexpr double kLegendRow = 22;

constexpr const char* kFont = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
constexpr const char* kPointColour = "#1b1b1b";
constexpr const char* kNonPositiveColour = "#c0262d";
constexpr const char* kPowerColour = "#1f5fa8";
constexpr const char* kQuadraticColour = "#d9600c";
constexpr const char* kNegativeShade = "#f6d3cc";
constexpr const char* kStripShade = "#f1f1f1";
constexpr const char* kGridColour = "#e4e4e4";
constexpr const char* kMinorGridColour = "#f2f2f2";
constexpr const char* kFrameColour = "#555555";

std::string N(double v) { return FixedText(v, 1); }

struct Point {
  double h, q;
};

struct PagePointPair {
  double x, y;
};

// The layout of each view: the main panel, and the residual panel beside it
// (hydrometric: to its right, sharing the stage axis up the page) or below
// it (sharing the horizontal axis).
struct Layout {
  PageBox main, residual;
  double height;
  bool residual_beside;
};

Layout LayoutOf(View view) {
  if (view == View::kHydrometric) return {{96, 88, 590, 600}, {740, 88, 190, 600}, 770, true};
  return {{96, 88, 834, 432}, {96, 596, 834, 148}, 820, false};
}

struct Curve {
  std::string name;
  const char* colour;
  std::string equation;  // XML, may hold a tspan
  std::vector<Point> samples;
  std::vector<BandSample> band;
  std::vector<double> residuals;  // NaN where not defined
  std::size_t undefined_residuals = 0;
  bool defined = true;
  bool square_marker = false;
};

struct Stretch {
  bool negative;
  std::vector<Point> points;
};

// The samples cut where the curve crosses Q = 0, the crossing found by
// straight-line interpolation between the samples on either side.
std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples) {
  std::vector<Stretch> stretches;
  for (const Point& p : samples) {
    const bool negative = p.q <= 0;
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

double Residual(Residuals kind, double observed, double fitted) {
  switch (kind) {
    case Residuals::kAbsolute:
      return observed - fitted;
    case Residuals::kLog:
      return observed > 0 && fitted > 0 ? fit::natural_log(observed / fitted) : fit::default_nan();
    case Residuals::kRelative:
      break;
  }
  return fitted > 0 ? 100 * (observed - fitted) / fitted : fit::default_nan();
}

std::string ResidualTitle(Residuals kind, const std::string& q_unit) {
  switch (kind) {
    case Residuals::kAbsolute:
      return q_unit.empty() ? "Q obs \u2212 Q fit" : "Q obs \u2212 Q fit [" + XmlText(q_unit) + "]";
    case Residuals::kLog:
      return "ln(Q obs / Q fit)";
    case Residuals::kRelative:
      break;
  }
  return "(Q obs \u2212 Q fit) / Q fit [%]";
}

std::string AxisTitle(const std::string& quantity, const std::string& unit, bool log) {
  std::string title = unit.empty() ? quantity : quantity + " [" + XmlText(unit) + "]";
  return log ? title + ", log scale" : title;
}

class Page {
 public:
  void Raw(const std::string& element) { body_ += element + "\n"; }

  void Line(double x1, double y1, double x2, double y2, const std::string& style) {
    Raw("<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" " + style + "/>");
  }

  // `xml` is already escaped.
  void Text(double x, double y, const std::string& xml, const std::string& style) {
    Raw("<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" " + style + ">" + xml + "</text>");
  }

  void Rect(const PageBox& box, const std::string& style) {
    Raw("<rect x=\"" + N(box.left) + "\" y=\"" + N(box.top) + "\" width=\"" + N(box.width) + "\" height=\"" +
        N(box.height) + "\" " + style + "/>");
  }

  std::string Finish(double height) const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           N(kWidth) + "\" height=\"" + N(height) + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(height) +
           "\" font-family=\"" + kFont +
           "\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body_ + "</svg>\n";
  }

 private:
  std::string body_;
};

void DrawYTitle(Page& page, double x, double top, double bottom, const std::string& xml) {
  page.Raw("<text x=\"0\" y=\"0\" transform=\"translate(" + N(x) + "," + N((top + bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">" + xml + "</text>");
}

// Rough width of a text in the 13-pixel font, for sizing the legend and spacing labels.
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

// The labels of one axis that fit without touching: the strip's and the
// decades' first, then the others where there is room.
class LabelRoom {
 public:
  explicit LabelRoom(double gap) : gap_(gap) {}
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

// Grid, frame, tick labels and the strip of a log axis, of one panel.
void DrawPanel(Page& page, const PageBox& box, const PageAxis& x, const PageAxis& y, bool x_labels, bool y_labels) {
  const double right = box.left + box.width;
  const double bottom = box.top + box.height;
  const bool x_strip = x.log() && x.strip_to() != x.page_from();
  const bool y_strip = y.log() && y.strip_to() != y.page_from();
  if (x_strip)
    page.Rect({box.left, box.top, x.strip_to() - box.left, box.height}, std::string("fill=\"") + kStripShade + "\"");
  if (y_strip)
    page.Rect({box.left, y.strip_to(), box.width, bottom - y.strip_to()}, std::string("fill=\"") + kStripShade + "\"");
  const std::string style = "fill=\"#333\"";
  LabelRoom x_room(8), y_room(3);
  if (x_strip && x_labels && x_room.Take((box.left + x.strip_to()) / 2, TextWidth("\u2264 0"))) {
    page.Text((box.left + x.strip_to()) / 2, bottom + 20, "\u2264 0", "text-anchor=\"middle\" " + style);
  }
  if (y_strip && y_labels && y_room.Take((bottom + y.strip_to()) / 2, 13)) {
    page.Text(box.left - 9, (bottom + y.strip_to()) / 2 + 4.5, "\u2264 0", "text-anchor=\"end\" " + style);
  }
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
  for (bool major : {true, false}) {
    for (const PageAxis::Tick& t : x.ticks()) {
      if (x_labels && t.major == major && !t.label.empty() && x_room.Take(t.page, TextWidth(XmlText(t.label)))) {
        page.Text(t.page, bottom + 20, XmlText(t.label), "text-anchor=\"middle\" " + style);
      }
    }
    for (const PageAxis::Tick& t : y.ticks()) {
      if (y_labels && t.major == major && !t.label.empty() && y_room.Take(t.page, 13)) {
        page.Text(box.left - 9, t.page + 4.5, XmlText(t.label), "text-anchor=\"end\" " + style);
      }
    }
  }
  page.Rect(box, std::string("fill=\"none\" stroke=\"") + kFrameColour + "\"");
}

std::string PathData(const std::vector<PagePointPair>& points) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i ? " L" : "M";
    d += N(points[i].x);
    d += ',';
    d += N(points[i].y);
  }
  return d;
}

struct Entry {
  enum class Marker { kPoint, kNonPositive, kLine, kDash };
  Marker marker;
  const char* colour;
  std::string xml;
};

void DrawLegend(Page& page, const PageBox& box, const std::vector<Entry>& entries, double radius) {
  page.Rect(box, "fill=\"#ffffff\" stroke=\"#bbbbbb\" rx=\"4\"");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const double cy = box.top + 16 + kLegendRow * static_cast<double>(i);
    const double mx = box.left + 10;
    const std::string colour = std::string("\"") + e.colour + "\"";
    switch (e.marker) {
      case Entry::Marker::kPoint:
        page.Raw("<circle cx=\"" + N(mx + 14) + "\" cy=\"" + N(cy) + "\" r=\"" + N(std::max(radius, 3.0)) +
                 "\" fill=" + colour + "/>");
        break;
      case Entry::Marker::kNonPositive:
        page.Raw("<circle cx=\"" + N(mx + 14) + "\" cy=\"" + N(cy) + "\" r=\"4\" fill=\"#ffffff\" stroke=" + colour +
                 " stroke-width=\"2\"/>");
        break;
      case Entry::Marker::kLine:
        page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"2.4\"");
        break;
      case Entry::Marker::kDash:
        page.Rect({mx, cy - 6, 28, 12}, std::string("fill=\"") + kNegativeShade + "\"");
        page.Line(mx, cy, mx + 28, cy, "stroke=" + colour + " stroke-width=\"2.4\" stroke-dasharray=\"7 5\"");
        break;
    }
    page.Text(mx + 38, cy + 4.5, e.xml, "");
  }
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string DrawRatingCurve(const std::string& file, const Gaugings& g, const std::optional<PowerModel>& power,
                            const std::optional<QuadraticModel>& quadratic, const PictureOptions& options) {
  const View view = options.view;
  const Layout layout = LayoutOf(view);
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  // The log-log view's offset: the power model's b, or none.
  const double offset = power ? power->b : 0.0;
  const std::size_t n = g.h.size();

  std::vector<Curve> curves;
  auto add_curve = [&](std::string name, const char* colour, std::string equation, bool square,
                       const std::vector<BandSample>& band, auto fitted) {
    Curve curve{std::move(name), colour, std::move(equation), {}, band, {}, 0, true, square};
    for (int k = 0; k < kSamples; ++k) {
      const double h = k + 1 == kSamples ? h_max : h_min + (h_max - h_min) * k / (kSamples - 1);
      curve.samples.push_back({h, fitted(h)});
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double r = Residual(options.residuals, g.q[i], fitted(g.h[i]));
      curve.residuals.push_back(r);
      curve.undefined_residuals += !std::isfinite(r);
    }
    for (const Point& p : curve.samples) curve.defined = curve.defined && std::isfinite(p.q);
    curves.push_back(std::move(curve));
  };
  if (power) {
    const PowerEquation printed = PrintPower(*power, g.h, options.b_given);
    add_curve("power", kPowerColour, PowerEquationText(printed, "<tspan dy=\"-7\" font-size=\"11\">", "</tspan>"),
              false, options.power_band, [&](double h) { return PowerQ(*power, h); });
  }
  if (quadratic) {
    add_curve("quadratic", kQuadraticColour, QuadraticEquationText(PrintQuadratic(*quadratic, g.h)), true,
              options.quadratic_band, [&](double h) { return QuadraticQ(*quadratic, h); });
  }

  // The discharge range: the gaugings' and the defined curves' (and bands').
  double q_low = *std::min_element(g.q.begin(), g.q.end());
  double q_high = *std::max_element(g.q.begin(), g.q.end());
  double q_positive_low = q_high > 0 ? q_high : 1.0;
  for (double q : g.q) {
    if (q > 0) q_positive_low = std::min(q_positive_low, q);
  }
  double residual_extent = 0.0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    auto take = [&](double q) {
      if (!std::isfinite(q)) return;
      q_low = std::min(q_low, q);
      q_high = std::max(q_high, q);
    };
    for (const Point& p : curve.samples) take(p.q);
    for (const BandSample& b : curve.band) {
      take(b.low);
      take(b.high);
    }
    for (double r : curve.residuals) {
      if (std::isfinite(r)) residual_extent = std::max(residual_extent, std::fabs(r));
    }
  }
  // An exact fit still gets a readable residual axis.
  switch (options.residuals) {
    case Residuals::kRelative:
      residual_extent = std::max(residual_extent, 1.0);
      break;
    case Residuals::kLog:
      residual_extent = std::max(residual_extent, 0.01);
      break;
    case Residuals::kAbsolute:
      residual_extent = std::max(residual_extent, std::fabs(q_high) * 0.01);
      break;
  }
  // Log axes start at the smallest positive gauging, so that a curve's
  // dive towards 0 at its foot does not squeeze the data into a corner.
  const double h_room = (h_max - h_min) * 0.02;
  const double q_room = (q_high - std::min(0.0, q_low)) * 0.02;

  // The strip for Q <= 0 only when something is to be drawn there.
  bool nonpositive_q = !(*std::min_element(g.q.begin(), g.q.end()) > 0);
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) nonpositive_q = nonpositive_q || p.q <= 0;
  }
  const double q_strip = nonpositive_q ? kStrip : 0.0;

  const PageBox& m = layout.main;
  const PageBox& r = layout.residual;
  const double m_right = m.left + m.width;
  const double m_bottom = m.top + m.height;
  const double r_right = r.left + r.width;
  const double r_bottom = r.top + r.height;
  PageAxis x, y, rx, ry;
  switch (view) {
    case View::kHydrometric:
      x = PageAxis::Log(q_positive_low, q_high, m.left, m_right, q_strip);
      y = PageAxis::Linear(h_min - h_room, h_max + h_room, 8, m_bottom, m.top);
      rx = PageAxis::Linear(-residual_extent, residual_extent, 4, r.left, r_right);
      ry = y;
      break;
    case View::kLogLog:
      x = PageAxis::Log(h_min - offset, h_max - offset, m.left, m_right, h_min - offset > 0 ? 0.0 : kStrip);
      y = PageAxis::Log(q_positive_low, q_high, m_bottom, m.top, q_strip);
      rx = x;
      ry = PageAxis::Linear(-residual_extent, residual_extent, 4, r_bottom, r.top);
      break;
    case View::kLinear:
      x = PageAxis::Linear(h_min - h_room, h_max + h_room, 8, m.left, m_right);
      y = PageAxis::Linear(std::min(0.0, q_low), q_high + q_room, 6, m_bottom, m.top);
      rx = x;
      ry = PageAxis::Linear(-residual_extent, residual_extent, 4, r_bottom, r.top);
      break;
  }
  const bool q_log = view != View::kLinear;
  auto at = [&](double h, double q) -> PagePointPair {
    switch (view) {
      case View::kHydrometric:
        return {x(q), y(h)};
      case View::kLogLog:
        return {x(h - offset), y(q)};
      case View::kLinear:
        break;
    }
    return {x(h), y(q)};
  };
  auto residual_at = [&](double h, double res) -> PagePointPair {
    if (layout.residual_beside) return {rx(res), ry(h)};
    return {rx(view == View::kLogLog ? h - offset : h), ry(res)};
  };

  Page page;
  const std::string title = g.title.empty() ? file : g.title;
  page.Text(kWidth / 2, 34, XmlText(title), "text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\"");
  std::string subtitle = file + " \u00b7 " + Count(n, "gauging", "gaugings");
  if (power) subtitle += " \u00b7 b = " + ShortestText(power->b) + (options.b_given ? " (given)" : " (estimated)");
  page.Text(kWidth / 2, 58, XmlText(subtitle), "text-anchor=\"middle\" fill=\"#555\"");

  // The stages where a curve gives Q <= 0: shaded under 0 on a linear axis,
  // dashed along the strip on a log one; named in the legend either way.
  std::vector<std::string> negative_notes;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& s : SplitAtZero(curve.samples)) {
      if (!s.negative) continue;
      const double from = s.points.front().h;
      const double to = s.points.back().h;
      if (view == View::kLinear) {
        page.Rect({x(from), y(0), std::max(1.0, x(to) - x(from)), m_bottom - y(0)},
                  std::string("fill=\"") + kNegativeShade + "\"");
      }
      negative_notes.push_back(curve.name + " gives Q \u2264 0 for H " + RoundedText(from, 3) + "\u2013" +
                               RoundedText(to, 3));
    }
  }
  DrawPanel(page, m, x, y, true, true);
  if (view == View::kLinear && q_low < 0)
    page.Line(m.left, y(0), m_right, y(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  switch (view) {
    case View::kHydrometric:
      DrawYTitle(page, 30, m.top, m_bottom, AxisTitle("H", g.h_unit, false));
      page.Text((m.left + m_right) / 2, m_bottom + 46, AxisTitle("Q", g.q_unit, true),
                "text-anchor=\"middle\" font-size=\"14\"");
      break;
    case View::kLogLog:
      DrawYTitle(page, 30, m.top, m_bottom, AxisTitle("Q", g.q_unit, true));
      break;
    case View::kLinear:
      DrawYTitle(page, 30, m.top, m_bottom, AxisTitle("Q", g.q_unit, false));
      break;
  }

  // Bands, then curves, then the gaugings over them; a curve's dive
  // towards 0 on a log axis stays inside the panel.
  page.Raw("<clipPath id=\"main-panel\"><rect x=\"" + N(m.left) + "\" y=\"" + N(m.top) + "\" width=\"" + N(m.width) +
           "\" height=\"" + N(m.height) + "\"/></clipPath>\n<g clip-path=\"url(#main-panel)\">");
  for (const Curve& curve : curves) {
    if (!curve.defined || curve.band.empty()) continue;
    std::vector<PagePointPair> outline;
    for (const BandSample& b : curve.band) outline.push_back(at(b.h, b.high));
    for (auto it = curve.band.rbegin(); it != curve.band.rend(); ++it) outline.push_back(at(it->h, it->low));
    page.Raw("<path class=\"band\" d=\"" + PathData(outline) + " Z\" fill=\"" + curve.colour +
             "\" fill-opacity=\"0.14\" stroke=\"none\"/>");
  }
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& s : SplitAtZero(curve.samples)) {
      std::vector<PagePointPair> points;
      for (const Point& p : s.points) {
        // On a log axis the crossing itself lies at minus infinity.
        if (q_log && !s.negative && p.q <= 0) continue;
        points.push_back(at(p.h, p.q));
      }
      if (points.size() < 2) continue;
      page.Raw("<path class=\"curve\" d=\"" + PathData(points) + "\" fill=\"none\" stroke=\"" + curve.colour +
               "\" stroke-width=\"2.4\" stroke-linejoin=\"round\"" + (s.negative ? " stroke-dasharray=\"7 5\"" : "") +
               "/>");
    }
  }
  page.Raw("</g>");
  const double radius = n <= 150 ? 4.0 : n <= 600 ? 3.0 : 2.0;
  const std::string opacity = n <= 150 ? "0.85" : n <= 600 ? "0.6" : "0.45";
  std::vector<PagePoint> gauging_points;
  std::size_t nonpositive = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const PagePointPair p = at(g.h[i], g.q[i]);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    gauging_points.push_back({p.x, p.y});
    if (q_log && g.q[i] <= 0) {
      ++nonpositive;
      page.Raw("<circle class=\"gauging nonpositive\" cx=\"" + N(p.x) + "\" cy=\"" + N(p.y) +
               "\" r=\"4\" fill=\"#ffffff\" stroke=\"" + kNonPositiveColour + "\" stroke-width=\"2\"/>");
      continue;
    }
    page.Raw("<circle class=\"gauging\" cx=\"" + N(p.x) + "\" cy=\"" + N(p.y) + "\" r=\"" + N(radius) + "\" fill=\"" +
             kPointColour + "\" fill-opacity=\"" + opacity + "\"" +
             (n <= 150 ? " stroke=\"#ffffff\" stroke-width=\"0.8\"" : "") + "/>");
  }

  // The legend, where it covers no gauging and the fewest curve samples.
  std::vector<Entry> entries;
  entries.push_back({Entry::Marker::kPoint, kPointColour, "gaugings (n = " + std::to_string(n) + ")"});
  if (nonpositive > 0) {
    entries.push_back({Entry::Marker::kNonPositive, kNonPositiveColour,
                       Count(nonpositive, "gauging", "gaugings") + " with Q \u2264 0, drawn in the \u2264 0 strip"});
  }
  for (const Curve& curve : curves) {
    entries.push_back(
        {Entry::Marker::kLine, curve.colour,
         curve.name + ": " + (curve.defined ? curve.equation : std::string("not defined for these data"))});
  }
  for (const std::string& note : negative_notes) {
    entries.push_back({Entry::Marker::kDash, kQuadraticColour, XmlText(note)});
  }
  bool banded = false;
  for (const Curve& curve : curves) banded = banded || (curve.defined && !curve.band.empty());
  if (banded) entries.push_back({Entry::Marker::kLine, "#bbbbbb", "shaded: 95 % prediction band"});
  double legend_width = 0;
  for (const Entry& e : entries) legend_width = std::max(legend_width, TextWidth(e.xml));
  legend_width += 58;
  const double legend_height = kLegendRow * static_cast<double>(entries.size()) + 10;
  std::vector<PagePoint> curve_points;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) {
      const PagePointPair c = at(p.h, p.q);
      curve_points.push_back({c.x, c.y});
    }
  }
  double height = layout.height;
  const std::optional<PageBox> inside =
      PlaceLegend(m, legend_width, legend_height, 10, gauging_points, radius + 3, curve_points);
  if (inside) {
    DrawLegend(page, *inside, entries, radius);
  } else {
    DrawLegend(page, {m.left, height, std::min(legend_width, kWidth - m.left - 10), legend_height}, entries, radius);
    height += legend_height + 16;
  }

  // Residuals against stage.
  DrawPanel(page, r, rx, ry, true, !layout.residual_beside);
  const double zero = layout.residual_beside ? rx(0) : ry(0);
  if (layout.residual_beside) {
    page.Line(zero, r.top, zero, r_bottom, "stroke=\"#444\" stroke-width=\"1.2\"");
  } else {
    page.Line(r.left, zero, r_right, zero, "stroke=\"#444\" stroke-width=\"1.2\"");
  }
  std::string caption;
  std::size_t undefined = 0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    caption += std::string(caption.empty() ? "" : "\u2003") + "<tspan fill=\"" + curve.colour + "\">" +
               (curve.square_marker ? "\u25a0" : "\u25cf") + "</tspan> " + curve.name;
    undefined += curve.undefined_residuals;
  }
  const std::string residual_title = ResidualTitle(options.residuals, g.q_unit);
  if (layout.residual_beside) {
    page.Text(r.left + r.width / 2, r.top - 10, caption, "text-anchor=\"middle\" fill=\"#333\"");
    page.Text(r.left + r.width / 2, r_bottom + 46, residual_title, "text-anchor=\"middle\" font-size=\"14\"");
    if (undefined > 0) {
      page.Text(r.left + r.width / 2, r_bottom + 64,
                Count(undefined, "residual", "residuals") + " not defined (Q fitted \u2264 0)",
                "text-anchor=\"middle\" fill=\"#8a2b00\" font-size=\"11\"");
    }
  } else {
    if (undefined > 0)
      caption += "\u2003" + Count(undefined, "residual", "residuals") + " not defined (Q fitted \u2264 0)";
    page.Text(r.left + 10, r.top + 18, caption, "fill=\"#333\"");
    DrawYTitle(page, 30, r.top, r_bottom, residual_title);
    const std::string h_title = view == View::kLogLog
                                    ? (offset == 0 ? AxisTitle("H", g.h_unit, true)
                                                   : AxisTitle("H \u2212 " + ShortestText(offset), g.h_unit, true))
                                    : AxisTitle("H", g.h_unit, false);
    page.Text((r.left + r_right) / 2, r_bottom + 44, h_title, "text-anchor=\"middle\" font-size=\"14\"");
  }
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(curve.residuals[i])) continue;
      const PagePointPair p = residual_at(g.h[i], curve.residuals[i]);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      if (curve.square_marker) {
        page.Raw("<rect x=\"" + N(p.x - radius * 0.85) + "\" y=\"" + N(p.y - radius * 0.85) + "\" width=\"" +
                 N(radius * 1.7) + "\" height=\"" + N(radius * 1.7) + "\" fill=\"" + curve.colour +
                 "\" fill-opacity=\"" + opacity + "\"/>");
      } else {
        page.Raw("<circle cx=\"" + N(p.x) + "\" cy=\"" + N(p.y) + "\" r=\"" + N(radius * 0.9) + "\" fill=\"" +
                 curve.colour + "\" fill-opacity=\"" + opacity + "\"/>");
      }
    }
  }
  return page.Finish(height);
}

}  // namespace plot
