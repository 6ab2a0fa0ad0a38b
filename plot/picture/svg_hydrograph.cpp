/*
 * Gathers the dated rows of a stage record and draws their discharge against time.
 * HydrographRecord::Add puts each dated row into a time bucket and also keeps the row itself while
 * there are few; when the buckets would span too many indices, Halve merges them in pairs and
 * doubles their width. DrawHydrograph runs after the rows are added: it takes the time span and
 * the highest Q from the buckets, sets up both axes, and then draws the marks, grid, data, frame
 * and legend in that order, later elements covering earlier ones. DrawRows serves a short record,
 * DrawBuckets a thinned one.
 */
#include "plot/picture/svg_hydrograph.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "plot/base/output_text.h"
#include "plot/input/table_dates.h"
#include "plot/picture/page_axis.h"
#include "plot/picture/svg_page.h"

namespace plot::svg {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMinutesPerDay = 24 * 60;
// The least height of the page; further legend rows make it taller.
constexpr double kHeight = 500;

constexpr const char* kBandColour = "#bcd3ee";
constexpr const char* kExtrapolatedColour = "#d9600c";
struct MarkStyle {
  const char* name;
  const char* legend;
  const char* fill;
};
// The order is fixed by the indices HydrographRecord::Add uses for a bucket's marked spans: 0 no
// stage, 1 outside the periods, 2 at or below b. The legend's present flags follow it too.
constexpr std::array<MarkStyle, 3> kMarks = {{
    {"no_stage", "no stage (missing or unreadable)", "#d4d4d4"},
    {"outside_period", "outside every period of the rating", "#f6d3cc"},
    {"at_or_below_b", "stage at or below b", "#d8ecd0"},
}};

// Division rounded down, where C++ rounds towards zero. Minute -1 belongs to day -1: -1 / 1440 is
// 0 with a remainder, and the signs differ, so the quotient is lowered to -1. Without this, days
// and buckets on either side of minute 0 would run together.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// The time axis: ticks on whole hours, days, months or years, the finest
// step that leaves room for the labels.
struct TimeTick {
  // Minutes since the start of 1970, negative before it.
  std::int64_t minutes;
  std::string label;
};

std::chrono::year_month_day DayOf(std::int64_t minutes) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{FloorDiv(minutes, kMinutesPerDay)}}};
}

std::int64_t MinutesOf(std::chrono::year_month_day day) {
  return std::int64_t{std::chrono::sys_days{day}.time_since_epoch().count()} * kMinutesPerDay;
}

// Tries steps from fine to coarse and returns at the first that gives few enough ticks: fixed
// numbers of minutes up to ten days, then calendar months, then years. Months and years differ in
// length, so their ticks are built from dates rather than by adding minutes.
std::vector<TimeTick> TimeTicks(std::int64_t from, std::int64_t to) {
  const std::int64_t span = to - from;
  std::vector<TimeTick> ticks;
  // Hours and days as steps of minutes; the labels grow with the step's kind.
  for (const std::int64_t step : {60, 120, 180, 360, 720, 1440, 2880, 7200, 14400}) {
    // Labels with a time of day are wider, so fewer fit. For three days, 4320 minutes, a step of
    // 360 gives 12, too many, and 720 gives 6, which is taken.
    const std::size_t most = step < kMinutesPerDay ? 6 : 8;
    if (span / step > static_cast<std::int64_t>(most)) continue;
    // Starts at the first multiple of the step not before from: with a step of 60, 61 goes up to
    // 120 while 60 stays 60.
    for (std::int64_t t = FloorDiv(from + step - 1, step) * step; t <= to; t += step) {
      ticks.push_back({t, step < kMinutesPerDay ? DateText(t, true) : DateText(t, false)});
    }
    // Less than an hour: its ends.
    if (ticks.empty()) ticks = {{from, DateText(from, true)}, {to, DateText(to, true)}};
    return ticks;
  }
  // Reached from a span of 90 days on, where even ten-day steps come to more than 8.
  const auto first = DayOf(from);
  const auto last = DayOf(to);
  const std::int64_t months =
      (static_cast<int>(last.year()) - static_cast<int>(first.year())) * 12 +
      (static_cast<int>(static_cast<unsigned>(last.month())) - static_cast<int>(static_cast<unsigned>(first.month())));
  for (const std::int64_t step : {1, 2, 3, 6}) {
    if (months / step > 10) continue;
    // Months are numbered in one run, year * 12 + month - 1, so that steps cross the turn of the
    // year. From March 2021, number 24254, a step of 6 rounds up to 24258, which is July 2021.
    const std::int64_t start = std::int64_t{static_cast<int>(first.year())} * 12 +
                               static_cast<unsigned>(first.month()) - 1;
    for (std::int64_t m = FloorDiv(start + step - 1, step) * step;; m += step) {
      const std::chrono::year_month_day day{std::chrono::year{static_cast<int>(FloorDiv(m, 12))},
                                            std::chrono::month{static_cast<unsigned>(m - FloorDiv(m, 12) * 12 + 1)},
                                            std::chrono::day{1}};
      const std::int64_t t = MinutesOf(day);
      if (t > to) break;
      // The first tick can be the first of a month that began before the record does, so it is
      // checked against from.
      if (t >= from) ticks.push_back({t, DateText(t, false).substr(0, 7)});
    }
    return ticks;
  }
  const int years = static_cast<int>(last.year()) - static_cast<int>(first.year());
  int step = 1;
  // Takes the first step of 1, 2, 5, 10, 20, 50 and so on that goes into the span at most 10
  // times. For 35 years, 2 gives 17 and 5 gives 7, so the step is 5.
  for (int factor = 1;; factor *= 10) {
    if (years / factor <= 10) break;
    step = factor * 2;
    if (years / step <= 10) break;
    step = factor * 5;
    if (years / step <= 10) break;
    step = factor * 10;
  }
  const int first_year = static_cast<int>(first.year());
  for (int y = static_cast<int>(FloorDiv(first_year + step - 1, step)) * step; y <= static_cast<int>(last.year());
       y += step) {
    const std::int64_t t = MinutesOf({std::chrono::year{y}, std::chrono::January, std::chrono::day{1}});
    // January 1 of the first year usually lies before the record's start and is then left out.
    if (t >= from && t <= to) ticks.push_back({t, std::to_string(y)});
  }
  return ticks;
}

class TimeScale {
 public:
  // The ends must not be equal, since operator() divides by their difference.
  TimeScale(std::int64_t from, std::int64_t to) : from_(from), to_(to) {
    // One moment alone is drawn in the middle of a day.
    if (from_ == to_) {
      from_ -= kMinutesPerDay / 2;
      to_ += kMinutesPerDay / 2;
    }
  }
  double operator()(std::int64_t minutes) const {
    return kHydrographPanel.left +
           kHydrographPanel.width * (static_cast<double>(minutes - from_) / static_cast<double>(to_ - from_));
  }
  // The ends after any widening, so that the ticks cover what is drawn rather than the single
  // moment given.
  std::int64_t from() const { return from_; }
  std::int64_t to() const { return to_; }

 private:
  std::int64_t from_, to_;
};

std::string Point(double x, double y) { return Px(x) + "," + Px(y); }

void Polyline(Page& page, const std::string& points, const std::string& style) {
  if (!points.empty()) page.Raw("<polyline points=\"" + points + "\" fill=\"none\" " + style + "/>");
}

// Follows the top edge forwards and the bottom edge backwards, so that the outline closes around
// the area instead of crossing itself.
void Polygon(Page& page, const std::vector<std::pair<double, double>>& top,
             const std::vector<std::pair<double, double>>& bottom, const std::string& style) {
  if (top.empty()) return;
  std::string points;
  for (const auto& [x, y] : top) points += (points.empty() ? "" : " ") + Point(x, y);
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) points += " " + Point(it->first, it->second);
  page.Raw("<polygon points=\"" + points + "\" " + style + "/>");
}

bool Finite(double v) { return std::isfinite(v); }

// A page y no higher than the panel's top.
double Within(double y) { return std::max(y, kHydrographPanel.top); }

// The rows one by one: a line through the Q of consecutive rows, broken
// where a row has none, the band the same way.
void DrawRows(Page& page, std::vector<RecordRow> rows, const TimeScale& x, const PageAxis& y) {
  // The rows may have been added in any order of time. The sort is stable, so rows of the same
  // moment keep the order they were added in; it works on this function's own copy.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RecordRow& a, const RecordRow& b) { return a.minutes < b.minutes; });
  std::vector<std::pair<double, double>> upper, lower;
  // Draws the band gathered so far and starts afresh, so that each unbroken run is a polygon of
  // its own and no shading spans a gap.
  const auto band = [&] {
    Polygon(page, upper, lower, std::string("fill=\"") + kBandColour + "\" class=\"band\"");
    upper.clear();
    lower.clear();
  };
  for (const RecordRow& row : rows) {
    // A row with a Q but without both finite bounds breaks the band, though not the line.
    if (Finite(row.q) && Finite(row.lower) && Finite(row.upper)) {
      upper.emplace_back(x(row.minutes), Within(y(row.upper)));
      lower.emplace_back(x(row.minutes), y(row.lower));
    } else {
      band();
    }
  }
  band();
  std::string line, extrapolated;
  // The last row with a Q, or null at the start and after a gap. It points into rows, which must
  // not be changed once the sort is done.
  const RecordRow* before = nullptr;
  const auto end = [&](std::string& points, const char* style) {
    Polyline(page, points, style);
    points.clear();
  };
  const char* kLine = "stroke=\"#1f5fa8\" stroke-width=\"1.5\" class=\"q\"";
  const char* kExtrapolated = "stroke=\"#d9600c\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\" class=\"extrapolated\"";
  for (const RecordRow& row : rows) {
    if (!Finite(row.q)) {
      end(line, kLine);
      end(extrapolated, kExtrapolated);
      before = nullptr;
      continue;
    }
    const std::string point = Point(x(row.minutes), y(row.q));
    line += (line.empty() ? "" : " ") + point;
    // A step into or out of an extrapolated row is drawn as extrapolated.
    if (row.mark == RowMark::kExtrapolated) {
      // After a gap, or at the record's start, there is no row to come from, and the path begins
      // at the extrapolated row itself.
      if (extrapolated.empty() && before) extrapolated = Point(x(before->minutes), y(before->q));
      extrapolated += (extrapolated.empty() ? "" : " ") + point;
    } else if (!extrapolated.empty()) {
      extrapolated += " " + point;
      end(extrapolated, kExtrapolated);
    }
    before = &row;
  }
  end(line, kLine);
  end(extrapolated, kExtrapolated);
}

// The rows thinned: for each bucket the least and the greatest Q of its
// rows, each at its moment, the envelope through them, so that no peak is
// lost nor moved.
void DrawBuckets(Page& page, const HydrographRecord& record, const TimeScale& x, const PageAxis& y) {
  std::vector<std::pair<double, double>> q_top, q_bottom, band_top, band_bottom;
  const auto end = [&] {
    Polygon(page, band_top, band_bottom, std::string("fill=\"") + kBandColour + "\" class=\"band\"");
    Polygon(page, q_top, q_bottom, "fill=\"#1f5fa8\" stroke=\"#1f5fa8\" stroke-width=\"1.2\" class=\"q\"");
    for (auto* run : {&q_top, &q_bottom, &band_top, &band_bottom}) run->clear();
  };
  // Only buckets that hold rows are kept: a bucket without a row is no gap.
  for (const auto& [index, bucket] : record.buckets()) {
    // This bucket has rows but no Q among them, a true gap, so the envelope ends here and a new
    // one starts later.
    if (bucket.with_q.Empty()) {
      end();
      continue;
    }
    // The band's edges share the middle of the bucket's moments with a Q, while the envelope's top
    // and bottom each stand at their own extreme's moment.
    const double at = x(bucket.with_q.from + (bucket.with_q.to - bucket.with_q.from) / 2);
    q_top.emplace_back(x(bucket.q_max_at), y(bucket.q_max));
    q_bottom.emplace_back(x(bucket.q_min_at), y(bucket.q_min));
    // The bounds start as +infinity and -infinity, so this fails when no row of the bucket had a
    // band. The bucket is then passed over without ending the polygon.
    if (bucket.lower_min <= bucket.upper_max) {
      band_top.emplace_back(at, Within(y(bucket.upper_max)));
      band_bottom.emplace_back(at, y(bucket.lower_min));
    }
  }
  end();
  // A second pass, so that these strokes come after the envelope and lie over it.
  for (const auto& [index, bucket] : record.buckets()) {
    if (bucket.extrapolated.Empty()) continue;
    const double at = x(bucket.extrapolated.from + (bucket.extrapolated.to - bucket.extrapolated.from) / 2);
    // Page y grows downwards, so the maximum is the upper end. The extra 1 at either end keeps a
    // single value visible, as a stroke 2 high.
    page.Line(at, y(bucket.extrapolated_max) - 1, at, y(bucket.extrapolated_min) + 1,
              std::string("stroke=\"") + kExtrapolatedColour + "\" stroke-width=\"2.5\" class=\"extrapolated\"");
  }
}

// Each run of buckets holding a mark, from its first such row to its last;
// a bucket of rows none of which has the mark ends the run.
void DrawMarks(Page& page, const HydrographRecord& record, const TimeScale& x, std::array<bool, 3>& present) {
  for (std::size_t kind = 0; kind < kMarks.size(); ++kind) {
    std::optional<MomentSpan> run;
    const auto end = [&] {
      if (!run) return;
      const double from = x(run->from);
      // A mark on one row alone has no width in time; 1.5 keeps it visible.
      const double width = std::max(x(run->to) - from, 1.5);
      page.Rect({from, kHydrographPanel.top, width, kHydrographPanel.height},
                std::string("class=\"mark-") + kMarks[kind].name + "\" fill=\"" + kMarks[kind].fill + "\"");
      run.reset();
    };
    for (const auto& [index, bucket] : record.buckets()) {
      const MomentSpan& marked = bucket.marked[kind];
      if (marked.Empty()) {
        end();
        continue;
      }
      // Tells the legend which marks occur in this record.
      present[kind] = true;
      if (!run) run = MomentSpan{};
      run->Join(marked);
    }
    end();
  }
}

}  // namespace

void MomentSpan::Add(std::int64_t minutes) {
  from = std::min(from, minutes);
  to = std::max(to, minutes);
}

void MomentSpan::Join(const MomentSpan& other) {
  from = std::min(from, other.from);
  to = std::max(to, other.to);
}

// The extremes start the wrong way round, so that the first finite value replaces them and joining
// a bucket without values changes none of them.
TimeBucket::TimeBucket()
    : q_min(kInf), q_max(-kInf), lower_min(kInf), upper_max(-kInf), extrapolated_min(kInf), extrapolated_max(-kInf) {}

// Built from minima and maxima alone, so merged buckets hold the same extremes as if their rows
// had been added to one bucket from the start.
void TimeBucket::Join(const TimeBucket& other) {
  with_q.Join(other.with_q);
  Least(other.q_min, other.q_min_at);
  Greatest(other.q_max, other.q_max_at);
  lower_min = std::min(lower_min, other.lower_min);
  upper_max = std::max(upper_max, other.upper_max);
  extrapolated.Join(other.extrapolated);
  extrapolated_min = std::min(extrapolated_min, other.extrapolated_min);
  extrapolated_max = std::max(extrapolated_max, other.extrapolated_max);
  for (std::size_t i = 0; i < marked.size(); ++i) marked[i].Join(other.marked[i]);
}

// Among equal values the earliest moment wins, so the result does not depend on the order in which
// rows arrive or buckets are joined. Greatest does the same.
void TimeBucket::Least(double q, std::int64_t at) {
  if (q < q_min || (q == q_min && at < q_min_at)) {
    q_min = q;
    q_min_at = at;
  }
}

void TimeBucket::Greatest(double q, std::int64_t at) {
  if (q > q_max || (q == q_max && at < q_max_at)) {
    q_max = q;
    q_max_at = at;
  }
}

void HydrographRecord::Add(const RecordRow& row) {
  if (row.mark == RowMark::kNoDate) {
    ++undated_;
    return;
  }
  // Rows are kept up to the limit and all dropped with the first one beyond it, since the picture
  // is then drawn from the buckets. These are filled from the first row on, so nothing has to be
  // read again. The count goes on rising, so no rows are kept afterwards.
  if (++dated_ <= kHydrographRowsUpTo) {
    rows_.push_back(row);
  } else if (!rows_.empty()) {
    rows_.clear();
    rows_.shrink_to_fit();
  }
  std::int64_t index = FloorDiv(row.minutes, width_);
  // Checks the range of indices as it would be with the new row, before its bucket exists, so the
  // map never spans more than kBuckets indices. A row far from the others may need several
  // halvings, and each changes the width, so the index is worked out anew.
  while (!buckets_.empty() && std::max(index, buckets_.rbegin()->first) - std::min(index, buckets_.begin()->first) >=
                                  static_cast<std::int64_t>(kBuckets)) {
    Halve();
    index = FloorDiv(row.minutes, width_);
  }
  TimeBucket& bucket = buckets_[index];
  switch (row.mark) {
    case RowMark::kNoStage:
      bucket.marked[0].Add(row.minutes);
      break;
    case RowMark::kOutsidePeriod:
      bucket.marked[1].Add(row.minutes);
      break;
    case RowMark::kAtOrBelowB:
      bucket.marked[2].Add(row.minutes);
      break;
    case RowMark::kPlain:
    case RowMark::kExtrapolated:
    case RowMark::kNoDate:
      break;
  }
  // A row without a Q still leaves its mark above, but must not reach the extremes below.
  if (!std::isfinite(row.q)) return;
  bucket.with_q.Add(row.minutes);
  bucket.Least(row.q, row.minutes);
  bucket.Greatest(row.q, row.minutes);
  if (std::isfinite(row.lower) && std::isfinite(row.upper)) {
    bucket.lower_min = std::min(bucket.lower_min, row.lower);
    bucket.upper_max = std::max(bucket.upper_max, row.upper);
  }
  if (row.mark == RowMark::kExtrapolated) {
    bucket.extrapolated.Add(row.minutes);
    bucket.extrapolated_min = std::min(bucket.extrapolated_min, row.q);
    bucket.extrapolated_max = std::max(bucket.extrapolated_max, row.q);
  }
}

void HydrographRecord::Halve() {
  std::map<std::int64_t, TimeBucket> halved;
  // Rounding down pairs 6 with 7 into 3 and -2 with -1 into -1. Each row thus lands where FloorDiv
  // by the doubled width would put it, and old and new rows share the same buckets.
  for (const auto& [index, bucket] : buckets_) halved[FloorDiv(index, 2)].Join(bucket);
  buckets_ = std::move(halved);
  width_ *= 2;
}

Expected<std::string> DrawHydrograph(const HydrographRecord& record, const HydrographText& text) {
  if (record.dated() == 0) {
    return Failure{0, "no row of the stage record has a date to draw it at; --hydrograph needs a date column"};
  }
  // Taken from the buckets because the rows themselves are gone in a thinned record. The buckets'
  // spans hold exact moments, so the axis ends at rows and not at bucket edges.
  MomentSpan all;
  double top = 0.0;
  for (const auto& [index, bucket] : record.buckets()) {
    for (const MomentSpan& span : bucket.marked) all.Join(span);
    all.Join(bucket.with_q);
    // A bucket without a Q has -infinity here and leaves top as it is. If no Q is above 0, the
    // axis below runs from 0 to 1, as it needs some length.
    top = std::max(top, bucket.q_max);
  }
  const TimeScale x(all.from, all.to);
  const double bottom = kHydrographPanel.top + kHydrographPanel.height;
  // Q from 0: a hydrograph is read for its volumes and its peaks against
  // low water, which a log axis flattens. The axis is Q's alone: a band
  // extrapolated towards b may reach far above any Q, and is cut at the
  // panel's top rather than flatten the line.
  const std::optional<PageAxis> y = PageAxis::Linear(0.0, top > 0.0 ? top : 1.0, 6, bottom, kHydrographPanel.top);
  if (!y) return Failure{0, "the discharge is too large to draw"};
  Page page;
  page.Text(kHydrographPanel.left, 28, XmlText("Discharge of the stage record: " + text.title),
            "font-size=\"16\" font-weight=\"bold\"");
  page.Text(kHydrographPanel.left, 48,
            XmlText(DateText(all.from, false) + " to " + DateText(all.to, false) + ", " +
                    std::to_string(record.dated()) + (record.dated() == 1 ? " row" : " rows") +
                    (record.thinned() ? ", each column the least and greatest Q of its rows" : "")),
            "fill=\"#555\"");
  std::array<bool, 3> present{};
  // Drawn first, so that the grid and the curve stay visible over the shading.
  DrawMarks(page, record, x, present);
  const double right = kHydrographPanel.left + kHydrographPanel.width;
  for (const TimeTick& tick : TimeTicks(x.from(), x.to())) {
    const double at = x(tick.minutes);
    page.Line(at, kHydrographPanel.top, at, bottom, "stroke=\"#e4e4e4\"");
    page.Line(at, bottom, at, bottom + 6, "stroke=\"#555555\"");
    const double half = TextWidth(tick.label) / 2;
    // The label is moved inwards near the page's edges, so that its whole width stays at least 2
    // inside; the tick itself stays in place.
    page.Text(std::clamp(at, half + 2, kWidth - half - 2), bottom + 20, XmlText(tick.label),
              "text-anchor=\"middle\" fill=\"#333\"");
  }
  for (const PageAxis::Tick& tick : y->ticks()) {
    if (!tick.major) continue;
    page.Line(kHydrographPanel.left, tick.page, right, tick.page, "stroke=\"#e4e4e4\"");
    page.Line(kHydrographPanel.left - 6, tick.page, kHydrographPanel.left, tick.page, "stroke=\"#555555\"");
    page.Text(kHydrographPanel.left - 9, tick.page + 4.5, XmlText(tick.label), "text-anchor=\"end\" fill=\"#333\"");
  }
  if (record.thinned()) {
    DrawBuckets(page, record, x, *y);
  } else {
    DrawRows(page, record.rows(), x, *y);
  }
  page.Rect(kHydrographPanel, "class=\"frame\" fill=\"none\" stroke=\"#555555\"");
  DrawYTitle(page, 22, kHydrographPanel.top, bottom, AxisTitle("Q", text.q_unit, false));
  page.Text(kHydrographPanel.left + kHydrographPanel.width / 2, bottom + 42, "Date",
            "text-anchor=\"middle\" font-size=\"14\"");
  // The legend in a row below the panel, where it hides nothing.
  double at = kHydrographPanel.left;
  double line_y = bottom + 66;
  const auto item = [&](const std::string& swatch, const std::string& words) {
    const double width = 28 + TextWidth(XmlText(words)) + 18;
    if (at + width > right) {
      at = kHydrographPanel.left;
      line_y += 20;
    }
    page.Raw(swatch);
    page.Text(at + 26, line_y + 4.5, XmlText(words), "fill=\"#333\"");
    at += width;
  };
  const auto swatch_line = [&](const char* style) {
    return "<line x1=\"" + Px(at) + "\" y1=\"" + Px(line_y) + "\" x2=\"" + Px(at + 20) + "\" y2=\"" + Px(line_y) +
           "\" " + style + "/>";
  };
  const auto swatch_box = [&](const char* fill) {
    return "<rect x=\"" + Px(at) + "\" y=\"" + Px(line_y - 6) + "\" width=\"20\" height=\"12\" fill=\"" + fill + "\"/>";
  };
  item(swatch_line("stroke=\"#1f5fa8\" stroke-width=\"2\""), "Q");
  item(swatch_box(kBandColour), "95 % interval");
  item(swatch_line("stroke=\"#d9600c\" stroke-width=\"2\" stroke-dasharray=\"4 3\""), "extrapolated");
  for (std::size_t kind = 0; kind < kMarks.size(); ++kind) {
    // Marks that occur nowhere in the record get no entry.
    if (present[kind]) item(swatch_box(kMarks[kind].fill), kMarks[kind].legend);
  }
  if (record.undated() > 0) {
    item("", std::to_string(record.undated()) + (record.undated() == 1 ? " row" : " rows") +
                 " without a readable date left out");
  }
  // Leaves 24 below the last legend row when the legend needs more than the usual height.
  return page.Finish(std::max(kHeight, line_y + 24));
}

}  // namespace plot::svg
