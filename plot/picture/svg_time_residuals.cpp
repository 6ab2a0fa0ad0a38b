/*
 * Turns dates into colours and draws residuals against date as SVG. DateScaleOf finds the oldest
 * and newest moment over the fitted and left-out gaugings, then colours the fitted ones;
 * TimePanelOf makes the box and its two axes from that span; DrawTimeResiduals paints into them.
 * The three need the same date lists: colours[i] belongs to dates[i], and the time axis encloses
 * exactly the dates the scale was made from. The caption is written last, because its counts of
 * undated and off-scale gaugings are gathered on the way.
 */
#include "plot/picture/svg_time_residuals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/base/output_text.h"
#include "plot/input/table_dates.h"
#include "plot/input/table_file.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_gaugings.h"
#include "plot/picture/svg_page.h"

namespace plot::svg {

namespace {

// Page units: with the width below, the panel runs from x = 96 to x = 930.
constexpr double kLeft = 96;
constexpr double kPanelWidth = 834;

// Channels from 0 to 255, kept as doubles so that a blend is rounded once, at the end.
struct Rgb {
  double r, g, b;
};

// Mid green to the darkest green: even the oldest stands out on white
// white, and none is near the curves' colours.
constexpr std::array<Rgb, 3> kStops = {{{120, 180, 90}, {35, 139, 69}, {0, 68, 27}}};

// Two hex digits of a value in 0 .. 255, high half first: 180 gives 11 and 4, so "b4". Higher bits
// would be dropped.
std::string Hex(long v) {
  const char* digits = "0123456789abcdef";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

// With a single moment the division would be 0/0, so it counts as the newest and takes the darkest
// green.
double Share(const DateScale& scale, std::int64_t date) {
  if (scale.last == scale.first) return 1.0;
  return static_cast<double>(date - scale.first) / static_cast<double>(scale.last - scale.first);
}

// An undated gauging still gets an entry, an empty one, so that index i means the same gauging in
// both lists.
std::vector<std::string> ColoursOf(const DateScale& scale, std::span<const std::int64_t> dates) {
  std::vector<std::string> colours;
  colours.reserve(dates.size());
  for (const std::int64_t date : dates) colours.push_back(date == kNoDate ? "" : DateColour(Share(scale, date)));
  return colours;
}

// The square's half side is 0.85 of the radius, which gives both shapes about the same area:
// radius 4 makes a square of 6.8, area 46, against the circle's 50. `fill` is an attribute's
// value, `style` one or more whole attributes.
void Mark(Page& page, const char* kind, Marker marker, PagePoint p, double radius, const std::string& fill,
          const std::string& style) {
  if (marker == Marker::kSquare) {
    const double half = radius * 0.85;
    page.Raw(std::string("<rect class=\"") + kind + "\" x=\"" + Px(p.x - half) + "\" y=\"" + Px(p.y - half) +
             "\" width=\"" + Px(2 * half) + "\" height=\"" + Px(2 * half) + "\" fill=\"" + fill + "\" " + style + "/>");
    return;
  }
  page.Raw(std::string("<circle class=\"") + kind + "\" cx=\"" + Px(p.x) + "\" cy=\"" + Px(p.y) + "\" r=\"" +
           Px(radius) + "\" fill=\"" + fill + "\" " + style + "/>");
}

// Short enough to stand beside the low panel; the stage panel above gives
// the residual in full.
std::string ShortTitle(Residuals kind, const std::string& q_unit) {
  switch (kind) {
    case Residuals::kAbsolute:
      return AxisTitle("residual", q_unit, false);
    case Residuals::kLog:
      return "ln(Q obs/Q fit)";
    case Residuals::kRelative:
      break;
  }
  return "residual [%]";
}

}  // namespace

// Blends linearly between neighbouring stops. A share of 0.25 gives at = 0.5, so halfway from the
// first stop to the second: 77.5, 159.5 and 79.5 round to 78, 160 and 80, "#4ea050".
std::string DateColour(double share) {
  share = std::clamp(share, 0.0, 1.0);
  const double at = share * static_cast<double>(kStops.size() - 1);
  // At share 1 the index would be 2, with no stop after it; held at 1, t becomes 1 and the last
  // stop comes out exactly.
  const std::size_t from = std::min(static_cast<std::size_t>(at), kStops.size() - 2);
  const double t = at - static_cast<double>(from);
  const Rgb& a = kStops[from];
  const Rgb& b = kStops[from + 1];
  auto channel = [t](double x, double y) { return Hex(std::lround(x + (y - x) * t)); };
  return "#" + channel(a.r, b.r) + channel(a.g, b.g) + channel(a.b, b.b);
}

std::optional<DateScale> DateScaleOf(std::span<const std::int64_t> dates,
                                     std::span<const std::int64_t> left_out_dates) {
  std::optional<DateScale> scale;
  // Both lists widen the span, so a gauging left out can be the oldest or the newest.
  for (const std::span<const std::int64_t> list : {dates, left_out_dates}) {
    for (const std::int64_t date : list) {
      if (date == kNoDate) continue;
      if (!scale) scale = DateScale{date, date, {}, {}};
      scale->first = std::min(scale->first, date);
      scale->last = std::max(scale->last, date);
    }
  }
  if (!scale) return std::nullopt;
  // The colours wait until both ends are final, since a share depends on them. The period
  // boundaries stay empty here.
  scale->colours = ColoursOf(*scale, dates);
  return scale;
}

PagePoint TimePanel::At(std::int64_t minutes, double residual_value) const {
  return {time.Page(minutes, box.left, box.left + box.width), residual(residual_value)};
}

std::optional<TimePanel> TimePanelOf(const DateScale& scale, double top, double extent) {
  // 30 above the box hold the legend and caption; 130 of box leave 50 of kTimePanelRoom's 210 for
  // the date labels and the title beneath.
  const PageBox box{kLeft, top + 30, kPanelWidth, 130};
  const std::optional<TimeAxis> time = TimeAxisFor(scale.first, scale.last);
  // The page ends go in bottom first: SVG's y grows downwards, and positive residuals must point
  // up.
  const std::optional<PageAxis> residual = PageAxis::Linear(-extent, extent, 4, box.top + box.height, box.top);
  if (!time || !residual) return std::nullopt;
  return TimePanel{box, *time, *residual};
}

// Paints from back to front, as later SVG elements cover earlier ones: grid, frame, zero line,
// period boundaries, then the residuals. A defined curve must have a residual for each of g.h, and
// scale.colours an entry for each of `dates`.
void DrawTimeResiduals(Page& page, const TimePanel& panel, const DateScale& scale, const Gaugings& g,
                       std::span<const std::int64_t> dates, std::span<const std::int64_t> left_out_dates,
                       const std::vector<Curve>& curves, Residuals kind) {
  const PageBox& r = panel.box;
  const double right = r.left + r.width;
  const double bottom = r.top + r.height;
  for (const TimeTick& tick : panel.time.ticks) {
    const double x = panel.time.Page(tick.minutes, r.left, right);
    page.Line(x, r.top, x, bottom, "stroke=\"#e4e4e4\"");
    page.Line(x, bottom, x, bottom + 6, "stroke=\"#555555\"");
    page.Text(x, bottom + 20, XmlText(tick.label), "text-anchor=\"middle\" fill=\"#333\"");
  }
  for (const PageAxis::Tick& tick : panel.residual.ticks()) {
    page.Line(r.left, tick.page, right, tick.page, "stroke=\"#e4e4e4\"");
    page.Line(r.left - 6, tick.page, r.left, tick.page, "stroke=\"#555555\"");
    if (!tick.label.empty()) {
      page.Text(r.left - 9, tick.page + 4.5, XmlText(tick.label), "text-anchor=\"end\" fill=\"#333\"");
    }
  }
  page.Rect(r, "class=\"frame\" fill=\"none\" stroke=\"#555555\"");
  page.Line(r.left, panel.residual(0), right, panel.residual(0), "stroke=\"#444\" stroke-width=\"1.2\"");
  DrawYTitle(page, 30, r.top, bottom, ShortTitle(kind, g.q_unit));
  page.Text((r.left + right) / 2, bottom + 40, "date of the gauging", "text-anchor=\"middle\" font-size=\"14\"");

  const std::size_t n = g.h.size();
  // Counted once a gauging, whereas `beyond` counts residuals, so one gauging can add to it once
  // for each curve.
  std::size_t undated = static_cast<std::size_t>(std::count(dates.begin(), dates.end(), kNoDate)) +
                        static_cast<std::size_t>(std::count(left_out_dates.begin(), left_out_dates.end(), kNoDate));
  std::string caption;
  std::size_t beyond = 0;
  const bool shaded = Shaded(n);
  const bool periods = !scale.boundaries.empty();
  for (const std::int64_t start : scale.boundaries) {
    const double x = panel.time.Page(start, r.left, right);
    page.Line(x, r.top, x, bottom, "class=\"period-boundary\" stroke=\"#555555\" stroke-width=\"1\"");
  }
  // The colour scale's legend, right above the panel; a density is not
  // coloured by date.
  if (!shaded && !periods) {
    constexpr int kCells = 12;
    constexpr double kCell = 10;
    // With right = 930 the cells run from 770 to 890, the first year ending at 764 and the last
    // starting at 896.
    const double scale_left = right - 40 - kCells * kCell;
    const std::string first_year = DateText(scale.first, false).substr(0, 4);
    const std::string last_year = DateText(scale.last, false).substr(0, 4);
    page.Text(scale_left - 6, r.top - 8, "gaugings by date: " + first_year,
              "class=\"date-scale\" text-anchor=\"end\" fill=\"#333\"");
    // Dividing by kCells - 1 makes the first cell share 0 and the last share 1, the exact colours
    // of the oldest and newest.
    for (int k = 0; k < kCells; ++k) {
      page.Rect({scale_left + k * kCell, r.top - 18, kCell, 12},
                "class=\"date-scale\" fill=\"" + DateColour(static_cast<double>(k) / (kCells - 1)) + "\"");
    }
    page.Text(right - 34, r.top - 8, last_year, "class=\"date-scale\" fill=\"#333\"");
  }
  const MarkerStyle marker = MarkerStyleFor(n);
  const std::string style = std::string("fill-opacity=\"") + marker.opacity + "\"";
  // The height alone is tested: the time axis reaches from a tick at or before the oldest date to
  // one at or after the newest.
  auto inside = [&](PagePoint p) { return p.y >= r.top && p.y <= bottom; };
  std::size_t defined = 0;
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const Curve& curve = curves[c];
    if (!curve.defined) continue;
    ++defined;
    // Under the date scale colour tells the age, so the caption's symbol shows the shape alone;
    // otherwise it takes the curve's colour.
    caption += std::string(caption.empty() ? "" : "\u2003") +
               (shaded || periods ? "<tspan fill=\"" + std::string(curve.colour) + "\">" : std::string("<tspan>")) +
               (curve.marker == Marker::kSquare ? "\u25a0" : "\u25cf") + "</tspan> " + curve.name;
    if (shaded) {
      // A pass of its own for the count, which keeps the function handed to the density grid free
      // of side effects.
      for (std::size_t i = 0; i < n && i < dates.size(); ++i) {
        if (dates[i] != kNoDate && std::isfinite(curve.residuals[i]))
          beyond += !inside(panel.At(dates[i], curve.residuals[i]));
      }
      DensityGrid grid(r.left, r.top, right, bottom);
      grid.AddEach(n, 1, [&](std::size_t i) -> std::optional<PagePoint> {
        if (i >= dates.size() || dates[i] == kNoDate || !std::isfinite(curve.residuals[i])) return std::nullopt;
        return panel.At(dates[i], curve.residuals[i]);
      });
      grid.Draw(page, curve.colour, 10, 45);
      // Passes over the left-out gaugings too, which have no place on a density.
      continue;
    }
    for (std::size_t i = 0; i < n && i < dates.size(); ++i) {
      if (dates[i] == kNoDate || !std::isfinite(curve.residuals[i])) continue;
      const PagePoint p = panel.At(dates[i], curve.residuals[i]);
      if (!inside(p)) {
        ++beyond;
        continue;
      }
      Mark(page, "time-residual", curve.marker, p, marker.radius * 0.9, scale.colours[i], style);
    }
    // As on the rating panel, the gaugings left out are not drawn above kMarkersUpTo of them.
    if (!Shaded(left_out_dates.size())) {
      for (std::size_t i = 0; i < curve.left_out_residuals.size() && i < left_out_dates.size(); ++i) {
        if (left_out_dates[i] == kNoDate || !std::isfinite(curve.left_out_residuals[i])) continue;
        const PagePoint p = panel.At(left_out_dates[i], curve.left_out_residuals[i]);
        if (!inside(p)) {
          ++beyond;
          continue;
        }
        // Hollow and in one fixed colour, since scale.colours covers the fitted gaugings and has
        // no entry for these.
        Mark(page, "time-residual left-out", curve.marker, p, 3.6, "none",
             std::string("stroke=\"") + kPointColour + "\" stroke-width=\"1.2\"");
      }
    }
  }
  std::string note;
  // Without a defined curve no residuals are drawn at all, so there is nothing to say about
  // missing ones.
  if (undated > 0 && defined > 0) {
    note = std::to_string(undated) + (undated == 1 ? " gauging" : " gaugings") + " without a date not shown";
  }
  if (beyond > 0) {
    note += std::string(note.empty() ? "" : "\u2003") + std::to_string(beyond) +
            (beyond == 1 ? " residual" : " residuals") + " off the scale";
  }
  // A lone curve needs no key. The note is added after this, so it survives: one curve and 3
  // undated gaugings leave just "3 gaugings without a date not shown".
  if (defined < 2) caption.clear();
  if (!note.empty())
    caption += std::string(caption.empty() ? "" : "\u2003") + "<tspan class=\"time-note\" fill=\"#8a2b00\">" + note +
               "</tspan>";
  if (!caption.empty()) page.Text(r.left, r.top - 8, caption, "fill=\"#333\"");
}

}  // namespace plot::svg
