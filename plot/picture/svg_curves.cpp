/*
 * Builds the fitted curves of a picture and draws them as SVG paths with their bands, shades and
 * breakpoints. CurvesOf picks the models and has MakeCurve sample each one, compute its residuals
 * and extend it beyond the gauged stages. The drawing functions take those curves with the scales,
 * split them where Q crosses 0, map them to page points and clip them geometrically to the panel.
 * A curve with a non-finite Q within the gauged stages is marked as not defined, and the drawing
 * functions pass over it. DrawCurves also reports which curves and bands lost a part to the frame.
 */
#include "plot/picture/svg_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "fit/power.h"
#include "plot/analysis/model_choice.h"
#include "plot/analysis/model_kinds.h"
#include "plot/base/even_stages.h"
#include "plot/base/figure_text.h"
#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"
#include "plot/picture/svg_equations.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_scales.h"
#include "plot/picture/svg_stage_error.h"

namespace plot::svg {

namespace {

// 241 samples make 240 equal steps across the gauged stages; it is also the most steps a stretch
// beyond them gets.
constexpr int kSamples = 241;

// Gives "M" and the first point, then " L" before each further one; the path stays open, so a
// caller that fills it adds " Z" itself. No points give an empty string.
std::string PathData(const std::vector<PagePoint>& points) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i ? " L" : "M";
    d += Px(points[i].x);
    d += ',';
    d += Px(points[i].y);
  }
  return d;
}

// Within the box, to a twentieth of a pixel (what Px keeps).
bool Inside(const PageBox& box, PagePoint p) {
  constexpr double kSlack = 0.05;
  return p.x >= box.left - kSlack && p.x <= box.left + box.width + kSlack && p.y >= box.top - kSlack &&
         p.y <= box.top + box.height + kSlack;
}

// The parts of a polyline inside the box, each segment cut where it
// crosses the frame (Liang and Barsky's parametric clip).
std::vector<std::vector<PagePoint>> ClipPolyline(const std::vector<PagePoint>& points, const PageBox& box) {
  // Each segment is a + t * (b - a) with t from 0 to 1, and the four sides narrow that interval to
  // t0 .. t1. For a box from x = 0 to 10 and a level segment from x = -5 to 15, the left side
  // gives t0 = 5 / 20 = 0.25 and the right side t1 = 15 / 20 = 0.75, so x = 0 to 10 is kept.
  std::vector<std::vector<PagePoint>> pieces;
  std::vector<PagePoint> piece;
  auto close = [&] {
    // A piece holds either no points or at least two, since its start and end are added together;
    // the test keeps a close with nothing open from adding an empty piece.
    if (piece.size() >= 2) pieces.push_back(piece);
    piece.clear();
  };
  const double left = box.left, right = box.left + box.width, top = box.top, bottom = box.top + box.height;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PagePoint a = points[i], b = points[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    bool visible = true;
    for (const auto& [p, q] : {std::pair{-dx, a.x - left}, std::pair{dx, right - a.x}, std::pair{-dy, a.y - top},
                               std::pair{dy, bottom - a.y}}) {
      // The segment runs parallel to this side: it is either wholly on the outer side (q < 0) or
      // not limited by it, and dividing by p has to be avoided.
      if (p == 0) {
        if (q < 0) visible = false;
        continue;
      }
      const double t = q / p;
      // A negative p means the segment moves inwards across this side, so t is an entry and the
      // latest entry counts; a positive p is an exit, and the earliest counts.
      if (p < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    if (!visible || t0 > t1) {
      close();
      continue;
    }
    // An end that is not cut keeps the sample itself instead of a recomputed point, so consecutive
    // segments meet exactly.
    const PagePoint from = t0 > 0 ? PagePoint{a.x + t0 * dx, a.y + t0 * dy} : a;
    const PagePoint to = t1 < 1 ? PagePoint{a.x + t1 * dx, a.y + t1 * dy} : b;
    // A segment that enters from outside starts a new piece, and one that leaves ends its piece;
    // otherwise the piece continues, its last point already being this segment's start.
    if (t0 > 0) close();
    if (piece.empty()) piece.push_back(from);
    piece.push_back(to);
    if (t1 < 1) close();
  }
  close();
  return pieces;
}

// A polygon cut to the box, edge by edge (Sutherland and Hodgman).
std::vector<PagePoint> ClipPolygon(std::vector<PagePoint> polygon, const PageBox& box) {
  // Each pass cuts the whole ring at one edge and hands the result to the next. The result is
  // always a single ring, so an outline that leaves the box and returns may have its parts joined
  // along the frame.
  const double left = box.left, right = box.left + box.width, top = box.top, bottom = box.top + box.height;
  // Each edge: which side of it is kept, and where a segment crosses it.
  const struct {
    bool vertical;
    double at;
    // Above means the larger coordinate, not higher on the page: y grows downwards, so the top
    // edge keeps the larger y.
    bool keep_above;
  } edges[] = {{true, left, true}, {true, right, false}, {false, top, true}, {false, bottom, false}};
  for (const auto& edge : edges) {
    if (polygon.empty()) break;
    auto inside = [&](PagePoint p) {
      const double v = edge.vertical ? p.x : p.y;
      return edge.keep_above ? v >= edge.at : v <= edge.at;
    };
    // Called only for two points on opposite sides of the edge, so their coordinates differ and
    // the divisor is not 0.
    auto crossing = [&](PagePoint a, PagePoint b) {
      if (edge.vertical) return PagePoint{edge.at, a.y + (b.y - a.y) * (edge.at - a.x) / (b.x - a.x)};
      return PagePoint{a.x + (b.x - a.x) * (edge.at - a.y) / (b.y - a.y), edge.at};
    };
    std::vector<PagePoint> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const PagePoint current = polygon[i];
      // The first point's predecessor is the last one, so the segment that closes the ring is cut
      // too.
      const PagePoint previous = polygon[(i + polygon.size() - 1) % polygon.size()];
      if (inside(current)) {
        // Coming in adds the crossing before the point, going out adds the crossing alone; the
        // order keeps the ring running the same way round.
        if (!inside(previous)) kept.push_back(crossing(previous, current));
        kept.push_back(current);
      } else if (inside(previous)) {
        kept.push_back(crossing(previous, current));
      }
    }
    polygon = std::move(kept);
  }
  return polygon;
}

// Whether a sample beyond the gauged stages has a place on the axes: a Q
// (above 0 on a log axis) and, in the log-log view, H above b.
bool Placed(const Scales& s, const Point& p) {
  return std::isfinite(p.q) && (!s.q_log() || p.q > 0) && (s.view != View::kLogLog || p.h - s.offset > 0);
}

// Samples the model `fitted` over the gauged stages and beyond, and compares it with the gaugings.
// ParallelFor is given `fitted` as well, so it must be callable from several threads at once and
// must not change shared state. The run must have gaugings, since they are dereferenced unchecked.
template <typename Fitted>
Curve MakeCurve(std::string name, const char* colour, std::string equation, Marker marker, const RunResults& results,
                const std::vector<BandSample>& band, const PictureOptions& options, Fitted fitted) {
  const Gaugings& g = *results.gaugings;
  const Residuals kind = options.residuals;
  const unsigned threads = options.threads;
  const double h_min = results.stages.min;
  const double h_max = results.stages.max;
  Curve curve{std::move(name), colour, std::move(equation), marker, {}, band, {}, 0, true, {}, {}, {}, {}, {}, {}};
  for (const double h : EvenStages(h_min, h_max, kSamples)) curve.samples.push_back({h, fitted(h)});
  // Sized before the parallel loop, so that each index writes its own slot and the vector never
  // grows meanwhile.
  curve.residuals.resize(g.h.size());
  ParallelFor(g.h.size(), threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) curve.residuals[i] = Residual(kind, g.q[i], fitted(g.h[i]));
  });
  // Counts the residuals that Residual could not define, such as a relative one where the fit
  // gives 0. Those of left-out gaugings are added later, to a list of their own, and are not
  // counted.
  for (double r : curve.residuals) curve.undefined_residuals += !std::isfinite(r);
  if (results.left_out && results.left_out_dates) {
    const Gaugings& out = *results.left_out;
    for (std::size_t i = 0; i < out.h.size(); ++i)
      curve.left_out_residuals.push_back(Residual(kind, out.q[i], fitted(out.h[i])));
  }
  // One non-finite Q among the gauged stages makes the whole curve undefined. The samples beyond
  // are not tested here; Placed filters them when they are drawn.
  for (const Point& p : curve.samples) curve.defined = curve.defined && std::isfinite(p.q);
  // Beyond the gaugings, samples as dense as within them.
  const StageSpan span = StagesDrawn(results.stages, options);
  const double density = (kSamples - 1) / std::max(h_max - h_min, std::numeric_limits<double>::min());
  auto beyond = [&](double from, double to, std::vector<Point>& points) {
    if (!(to > from)) return;
    const int steps = std::clamp(static_cast<int>(std::ceil((to - from) * density)), 2, kSamples);
    for (const double h : EvenStages(from, to, steps + 1)) points.push_back({h, fitted(h)});
  };
  // StagesDrawn never returns less than the gauged stages, so a side that was not extended has
  // equal ends and stays empty.
  beyond(span.from, h_min, curve.below);
  beyond(h_max, span.to, curve.above);
  return curve;
}

// Where a defined curve gives Q <= 0: its stretches' first and last stages.
struct NegativeRange {
  // Points into the vector given to NegativeRanges, so that vector must outlive the ranges and not
  // be resized while they are in use.
  const Curve* curve;
  double from;
  double to;
};

std::vector<NegativeRange> NegativeRanges(const std::vector<Curve>& curves) {
  std::vector<NegativeRange> ranges;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      // The ends include the interpolated zero that SplitAtZero adds, so a range reaches the
      // crossing and not just the nearest sample.
      if (stretch.negative) ranges.push_back({&curve, stretch.points.front().h, stretch.points.back().h});
    }
  }
  return ranges;
}

}  // namespace

// Gives at most two curves: one form of the power model, then the quadratic. A segmented fit with
// more than one segment comes first, then the stage-error fit, then the plain power model. All
// three give 0 at or below their b, so log and relative residuals are undefined there.
std::vector<Curve> CurvesOf(const RunResults& results, const PictureOptions& options) {
  std::vector<Curve> curves;
  if (results.power && results.segmented && results.segmented->segments > 1 && results.segmented_equation) {
    const SegmentedPower& fit = *results.segmented;
    const SegmentedEquation& printed = *results.segmented_equation;
    // The candidate is found by number, 2 segments giving value 1, so the order of
    // CandidateModel's enumerators must stay in step with the segment count.
    const std::string name = std::string(ModelName(ModelKind::kPower)) + ", " +
                             CandidateName(static_cast<CandidateModel>(fit.segments - 1));
    curves.push_back(MakeCurve(name, kPowerColour, "", Marker::kDot, results, options.segmented_band, options,
                               [&](double h) { return h > fit.b.value ? SegmentedQ(fit, h) : 0.0; }));
    for (int i = 0; i < fit.segments; ++i) {
      curves.back().segment_equations.push_back(XmlText(SegmentRangeText(printed.breakpoints, i)) + ": " +
                                                PowerEquationMarkup(printed.segments[i]));
    }
    // The first segment's equation stands for the curve wherever a single one is wanted; there are
    // at least two segments here, so front() exists.
    curves.back().equation = curves.back().segment_equations.front();
    curves.back().band_beyond = options.segmented_beyond;
    curves.back().b = printed.segments.front().b;
  } else if (StageErrorDrawn(results)) {
    // StageErrorDrawn may hold only when both the fit and its equation are present, because
    // neither is tested again.
    const StagePower& fit = *results.stage_power;
    const plot::PowerEquation& printed = results.stage_error_equation->curve;
    curves.push_back(MakeCurve(CandidateName(CandidateModel::kPowerStageError), kPowerColour,
                               PowerEquationMarkup(printed), Marker::kDot, results, options.stage_error_band, options,
                               [&](double h) { return h > fit.b ? StagePowerQ(fit, h) : 0.0; }));
    curves.back().b = printed.b;
    curves.back().band_beyond = options.stage_error_beyond;
  } else if (results.power) {
    const PowerModel& power = *results.power;
    const plot::PowerEquation& printed = results.power_equation.value();
    // At or below b the power model gives no flow, as the zero flows there say.
    curves.push_back(MakeCurve(ModelName(ModelKind::kPower), kPowerColour, PowerEquationMarkup(printed), Marker::kDot,
                               results, options.power_band, options,
                               [&](double h) { return h > power.b ? PowerQ(power, h) : 0.0; }));
    curves.back().b = printed.b;
    curves.back().band_beyond = options.power_beyond;
  }
  if (results.quadratic) {
    const QuadraticModel& quadratic = *results.quadratic;
    curves.push_back(MakeCurve(ModelName(ModelKind::kQuadratic), kQuadraticColour,
                               QuadraticEquationText(results.quadratic_equation.value()), Marker::kSquare, results,
                               options.quadratic_band, options, [&](double h) { return QuadraticQ(quadratic, h); }));
    curves.back().band_beyond = options.quadratic_beyond;
  }
  return curves;
}

// Options can only widen the span. With gaugings from 1 to 4, a stage_from of 2 leaves the start
// at 1, while a stage_to of 5.5 moves the end to 5.5; a non-finite option changes nothing.
StageSpan StagesDrawn(const Range& gauged, const PictureOptions& options) {
  StageSpan span{gauged.min, gauged.max};
  if (std::isfinite(options.stage_from)) span.from = std::min(span.from, options.stage_from);
  if (std::isfinite(options.stage_to)) span.to = std::max(span.to, options.stage_to);
  return span;
}

// For an observed 12 and a fitted 10 the kinds give 2, ln 1.2 = 0.182 and 20 percent. The log kind
// needs both values above 0 and the relative kind a fitted value above 0, otherwise the result is
// NaN; an observed 0 is thus -100 percent, but has no log residual.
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

// Q = 0 counts as negative. Neighbouring stretches share the interpolated crossing: samples (1.0,
// -2) and (1.5, 3) meet at 1.0 + 0.5 * (-2 / -5) = 1.2. No samples give no stretches.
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
    // One Q is above 0 and the other is not, so the difference cannot be 0. The crossing is
    // computed before either push_back, as these may move the storage that `before` and `current`
    // refer to.
    const Point zero{before.h + (p.h - before.h) * (before.q / (before.q - p.q)), 0.0};
    current.points.push_back(zero);
    stretches.push_back({negative, {zero, p}});
  }
  return stretches;
}

std::vector<std::string> NegativeNotes(const std::vector<Curve>& curves) {
  std::vector<std::string> notes;
  for (const NegativeRange& range : NegativeRanges(curves)) {
    // To a thousandth of the curve's stages, and the ends told apart.
    const double within = (range.curve->samples.back().h - range.curve->samples.front().h) * 1e-3;
    // For stages 1 to 4 the tolerance is 0.003; each end is also handed the other, so that
    // rounding does not print them alike.
    notes.push_back(range.curve->name + " gives Q \u2264 0 for H " + Fewest(range.from, within, {range.to}) +
                    "\u2013" + Fewest(range.to, within, {range.from}));
  }
  return notes;
}

void DrawNegativeShades(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  // A linear axis has a page position below Q = 0 to shade; on a log axis such values share the
  // strip.
  if (s.q_log()) return;
  const double foot = s.layout.main.top + s.layout.main.height;
  for (const NegativeRange& range : NegativeRanges(curves)) {
    const double from = s.x(range.from);
    const double to = s.x(range.to);
    // The shade reaches from the line Q = 0 to the panel's foot, and is at least one pixel wide so
    // that a range of a single stage still shows.
    page.Rect({from, s.y(0), std::max(1.0, to - from), foot - s.y(0)}, std::string("fill=\"") + kNegativeShade + "\"");
  }
}

std::vector<std::string> DrawCurves(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  // Cut on the page, not by a clip path: no coordinate of a curve or a band
  // lies outside its panel, whatever reads the picture. A curve's stretch
  // at or below Q = 0 on a log axis runs along the strip, inside the panel.
  const PageBox area = s.DataArea();
  // The panel includes the strip of a log axis, the data area does not. Later elements paint over
  // earlier ones, so the three passes run from extrapolated bands through bands to curves.
  const PageBox& panel = s.layout.main;
  std::vector<std::string> cut;
  // Beyond the gauged stages (--range) the band is shaded lighter, and
  // under the one within them; cut to the data area like it, unremarked.
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const std::vector<BandSample>* side : {&curve.band_beyond.below, &curve.band_beyond.above}) {
      if (side->size() < 2) continue;
      std::vector<PagePoint> outline;
      for (const BandSample& b : *side) outline.push_back(s.At(b.h, b.high));
      // The upper bounds run forwards and the lower ones backwards, which makes one ring round the
      // band; both in the same order would make it cross itself.
      for (auto it = side->rbegin(); it != side->rend(); ++it) outline.push_back(s.At(it->h, it->low));
      const std::vector<PagePoint> kept = ClipPolygon(outline, area);
      if (kept.size() < 3) continue;
      page.Raw("<path class=\"band extrapolated\" d=\"" + PathData(kept) + " Z\" fill=\"" + curve.colour +
               "\" fill-opacity=\"0.07\" stroke=\"none\"/>");
    }
  }
  for (const Curve& curve : curves) {
    if (!curve.defined || curve.band.empty()) continue;
    // Stages without bounds (none at or below b, none without degrees of
    // freedom) are left out of the outline.
    std::vector<BandSample> band;
    for (const BandSample& b : curve.band) {
      if (std::isfinite(b.low) && std::isfinite(b.high)) band.push_back(b);
    }
    if (band.size() < 2) continue;
    std::vector<PagePoint> outline;
    for (const BandSample& b : band) outline.push_back(s.At(b.h, b.high));
    for (auto it = band.rbegin(); it != band.rend(); ++it) outline.push_back(s.At(it->h, it->low));
    // A lower bound at or below 0 has no place on a log axis by nature: it
    // runs to the panel's low end without being cut from anything.
    bool band_cut = false;
    for (const BandSample& b : band) {
      band_cut = band_cut || !Inside(area, s.At(b.h, b.high)) ||
                 (!(s.q_log() && b.low <= 0) && !Inside(area, s.At(b.h, b.low)));
    }
    const std::vector<PagePoint> kept = ClipPolygon(outline, area);
    // Noted before the size test, so that a band lying wholly outside the area is reported
    // although nothing of it is drawn.
    if (band_cut) cut.push_back(curve.name + " band");
    if (kept.size() < 3) continue;
    page.Raw("<path class=\"band\" d=\"" + PathData(kept) + " Z\" fill=\"" + curve.colour +
             "\" fill-opacity=\"0.14\" stroke=\"none\"/>");
  }
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    bool curve_cut = false;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      std::vector<PagePoint> points;
      for (const Point& p : stretch.points) {
        // On a log axis the crossing itself lies at minus infinity.
        if (s.q_log() && !stretch.negative && p.q <= 0) continue;
        points.push_back(s.At(p.h, p.q));
      }
      // Leaving out the crossing can reduce a stretch to a single point, which makes no line.
      if (points.size() < 2) continue;
      const PageBox& box = stretch.negative && s.q_log() ? panel : area;
      // A dive towards a crossing of Q = 0 leaves a log axis at its low end
      // by nature, and the legend names the stretch at or below 0 already.
      const bool dives = s.q_log() && !stretch.negative &&
                         (stretch.points.front().q <= 0 || stretch.points.back().q <= 0);
      for (const PagePoint& p : points) {
        // Q runs along x in the hydrometric view, so its low end is the left side; in the other
        // views it runs up the page and the low end is below the box.
        const bool low_end = s.view == View::kHydrometric ? p.x < box.left : p.y > box.top + box.height;
        curve_cut = curve_cut || (!Inside(box, p) && !(dives && low_end));
      }
      for (const std::vector<PagePoint>& piece : ClipPolyline(points, box)) {
        page.Raw("<path class=\"curve\" d=\"" + PathData(piece) + "\" fill=\"none\" stroke=\"" + curve.colour +
                 "\" stroke-width=\"2.4\" stroke-linejoin=\"round\"" +
                 (stretch.negative ? " stroke-dasharray=\"7 5\"" : "") + "/>");
      }
    }
    // Beyond the gauged stages: dashed, thinner, where the model gives a
    // Q that the axis holds.
    for (const std::vector<Point>* beyond : {&curve.below, &curve.above}) {
      std::vector<PagePoint> points;
      // Draws the run of placed samples collected so far and starts afresh. A sample without a
      // place thus breaks the line instead of being bridged by a straight segment, and the call
      // after the loop draws the last run.
      auto flush = [&] {
        for (const std::vector<PagePoint>& piece : ClipPolyline(points, area)) {
          page.Raw("<path class=\"curve extrapolated\" d=\"" + PathData(piece) + "\" fill=\"none\" stroke=\"" +
                   curve.colour + "\" stroke-width=\"1.8\" stroke-dasharray=\"3 4\"/>");
        }
        points.clear();
      };
      for (const Point& p : *beyond) {
        if (!Placed(s, p)) {
          flush();
          continue;
        }
        const PagePoint at = s.At(p.h, p.q);
        curve_cut = curve_cut || !Inside(area, at);
        points.push_back(at);
      }
      flush();
    }
    // One entry per curve, however many of its stretches or extrapolated samples fall outside.
    if (curve_cut) cut.push_back(curve.name + " curve");
  }
  return cut;
}

// Shades each breakpoint's interval and draws its dashed line over the shade. A fit of n segments
// has n - 1 breakpoints, so a single segment draws nothing.
void DrawBreakpoints(Page& page, const SegmentedPower& fit, const Scales& s) {
  const PageBox area = s.DataArea();
  const bool across = s.view == View::kHydrometric;  // stage up the page: a line across it
  const double offset = s.view == View::kLogLog ? s.offset : 0.0;
  const double low = across ? area.top : area.left;
  const double high = across ? area.top + area.height : area.left + area.width;
  // The log-log view's axis holds H - b, so the offset is taken off the stage first.
  const auto at = [&](double h) { return across ? s.y(h) : s.x(h - offset); };
  for (int j = 0; j + 1 < fit.segments; ++j) {
    const Breakpoint& x = fit.breakpoint[j];
    // A higher stage has a smaller y in the hydrometric view, so the two ends are sorted on the
    // page. Clamping makes an interval outside the area empty: with an area of 50 to 450, ends at
    // 460 and 480 both become 450 and nothing is shaded.
    const double from = std::clamp(std::min(at(x.lower), at(x.upper)), low, high);
    const double to = std::clamp(std::max(at(x.lower), at(x.upper)), low, high);
    if (to > from) {
      const PageBox shade =
          across ? PageBox{area.left, from, area.width, to - from} : PageBox{from, area.top, to - from, area.height};
      page.Rect(shade, std::string("class=\"breakpoint-interval\" fill=\"") + kPowerColour + "\" fill-opacity=\"0.07\"");
    }
    const double line = at(x.value);
    // Written as a negation so that a NaN position is skipped too.
    if (!(line >= low && line <= high)) continue;
    const std::string style = std::string("class=\"breakpoint\" stroke=\"") + kPowerColour +
                              "\" stroke-width=\"1\" stroke-dasharray=\"2 3\"";
    if (across) {
      page.Line(area.left, line, area.left + area.width, line, style);
    } else {
      page.Line(line, area.top, line, area.top + area.height, style);
    }
  }
}

// Collects the page points of the defined curves without clipping, so some may lie outside the
// panel. Gauged samples are all included, those beyond only where the axes have a place for them.
std::vector<PagePoint> CurvePoints(const std::vector<Curve>& curves, const Scales& s) {
  std::vector<PagePoint> points;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) points.push_back(s.At(p.h, p.q));
    for (const std::vector<Point>* beyond : {&curve.below, &curve.above}) {
      for (const Point& p : *beyond) {
        if (Placed(s, p)) points.push_back(s.At(p.h, p.q));
      }
    }
  }
  return points;
}

}  // namespace plot::svg
