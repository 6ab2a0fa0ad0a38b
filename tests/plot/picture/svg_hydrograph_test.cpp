/*
 * Checks how a hydrograph record gathers dated discharges and how its picture places them. Each
 * test fills a HydrographRecord row by row through Add and hands it to DrawHydrograph, which
 * yields SVG text or no value. A short record keeps its rows, while a long one is thinned into
 * buckets of time that hold extremes, so the drawing is tested on both forms. Expected positions
 * are computed from kHydrographPanel and rounded by Px, then searched for as text in the SVG.
 */
#include "plot/picture/svg_hydrograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plot/picture/svg_page.h"

namespace plot::svg {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kStart = 28576800;  // 2024-05-02 00:00

// The bounds lie 10 % either side of q, so a flood of 400 has an upper bound of 440. A missing q
// gives missing bounds.
RecordRow Row(std::int64_t minutes, double q, RowMark mark = RowMark::kPlain) {
  return {minutes, q, std::isnan(q) ? kNaN : q * 0.9, std::isnan(q) ? kNaN : q * 1.1, mark};
}

// A year of 15-minute rows, a smooth wave with one step's flood on it.
std::vector<RecordRow> YearWithAFlood(std::size_t flood) {
  std::vector<RecordRow> rows;
  // 35136 rows are 366 days of 96 quarter hours.
  for (std::size_t i = 0; i < 35136; ++i) {
    // The wave stays between 10 and 30, so the flood of 400 is the single highest row and no
    // bucket's minimum may fall below 10.
    const double q = i == flood ? 400.0 : 20.0 + 10.0 * std::sin(static_cast<double>(i) / 3000.0);
    rows.push_back(Row(kStart + static_cast<std::int64_t>(i) * 15, q));
  }
  return rows;
}

TEST(HydrographRecordTest, BucketsStayBoundedKeepThePeakAndIgnoreTheOrder) {
  const std::vector<RecordRow> rows = YearWithAFlood(20001);
  HydrographRecord forward, backward;
  for (const RecordRow& row : rows) forward.Add(row);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) backward.Add(*it);
  ASSERT_TRUE(forward.thinned());
  EXPECT_TRUE(forward.rows().empty());
  EXPECT_LE(forward.buckets().size(), HydrographRecord::kBuckets);
  // Finer than half the buckets would not have held the year.
  EXPECT_GT(forward.buckets().size(), HydrographRecord::kBuckets / 2);
  double peak = 0.0, low = 1e300;
  for (const auto& [index, bucket] : forward.buckets()) {
    peak = std::max(peak, bucket.q_max);
    low = std::min(low, bucket.q_min);
    // The flood passes through unscaled, so exact equality finds its bucket. If no bucket kept it,
    // these inner checks would be skipped, and the check of the peak after the loop is what fails.
    if (bucket.q_max == 400.0) {
      const std::int64_t flood = kStart + 20001 * 15;
      // Bucket edges are multiples of the width counted from minute 0, not from the first row
      // added, so they do not depend on which row came first.
      EXPECT_TRUE(index * forward.width() <= flood && flood < (index + 1) * forward.width());
      EXPECT_EQ(bucket.q_max_at, flood);
      EXPECT_DOUBLE_EQ(bucket.upper_max, 440.0);
    }
  }
  EXPECT_EQ(peak, 400.0);
  EXPECT_GE(low, 10.0);
  const Expected<std::string> ahead = DrawHydrograph(forward, {"t", "m3/s"});
  const Expected<std::string> back = DrawHydrograph(backward, {"t", "m3/s"});
  ASSERT_TRUE(ahead && back);
  EXPECT_EQ(*ahead, *back);
}

// The page's x of a moment of a 40-hour record from kStart, and y of a Q on
// an axis of 0 to 100.
double X(int hour) { return kHydrographPanel.left + kHydrographPanel.width * hour / 40.0; }
// Page y grows downwards: a Q of 100 lies on the panel's top edge, and a Q of 2 lies 98 % of the
// way down.
double Y(double q) { return kHydrographPanel.top + kHydrographPanel.height * (1.0 - q / 100.0); }
std::string Px2(double x, double y) { return Px(x) + "," + Px(y); }

TEST(HydrographDrawingTest, PeaksTroughsAndMarkedStretchesLandWhereTheyHappen) {
  struct Case {
    const char* name;
    int every;  // rows an hour
  };
  // One by one, and thinned: 41 hours of 15-second rows are past the rows drawn alone.
  for (const Case& c : {Case{"rows one by one", 1}, Case{"thinned", 240}}) {
    HydrographRecord record;
    for (int k = 0; k <= 40 * c.every; ++k) {
      const int hour = k / c.every;
      // Minutes are whole, so at 240 rows an hour four successive rows share each minute: k % 240
      // from 4 to 7 gives minute 1.
      const std::int64_t minutes = kStart + hour * 60 + (k % c.every) / 4;
      if (k % c.every != 0 && hour == 40) break;
      RecordRow row = Row(minutes, 10.0);
      // Its band, as one near b has, far above any Q: the axis is the Q's.
      if (hour == 12 && k % c.every == 0) row = {minutes, 100.0, 90.0, 1e17, RowMark::kPlain};
      if (hour == 30 && k % c.every == 0) row = Row(minutes, 2.0);
      // Of hour 24 only the first row is marked, so the stretch ends at 24:00 in both cases and
      // one expected rectangle serves both.
      if (hour >= 20 && hour <= 24 && (hour < 24 || k % c.every == 0)) row = Row(minutes, kNaN, RowMark::kNoStage);
      if (hour >= 36 && hour <= 38 && (hour < 38 || k % c.every == 0)) {
        row = Row(minutes, kNaN, RowMark::kOutsidePeriod);
      }
      record.Add(row);
    }
    // Makes sure the second case really draws from buckets and the first from single rows.
    ASSERT_EQ(record.thinned(), c.every > 1) << c.name;
    const Expected<std::string> svg = DrawHydrograph(record, {"Warta", "m3/s"});
    ASSERT_TRUE(svg) << c.name;
    const std::string& text = *svg;
    EXPECT_NE(text.find(Px2(X(12), Y(100))), std::string::npos) << c.name << ": the peak";
    EXPECT_EQ(text.find(",-"), std::string::npos) << c.name << ": the band cut at the panel's top";
    EXPECT_NE(text.find(Px2(X(30), Y(2))), std::string::npos) << c.name << ": the trough";
    // The width is the rounded difference of the two positions, which can differ in its last digit
    // from the difference of two rounded positions.
    EXPECT_NE(text.find("<rect x=\"" + Px(X(20)) + "\" y=\"" + Px(kHydrographPanel.top) + "\" width=\"" +
                        Px(X(24) - X(20)) + "\""),
              std::string::npos)
        << c.name << ": the stretch without a stage";
    EXPECT_NE(text.find("<rect x=\"" + Px(X(36)) + "\" y=\"" + Px(kHydrographPanel.top) + "\" width=\"" +
                        Px(X(38) - X(36)) + "\""),
              std::string::npos)
        << c.name << ": the stretch outside the periods";
    EXPECT_NE(text.find(">2024-05-02 12:00<"), std::string::npos) << c.name << ": hours on the time axis";
    EXPECT_NE(text.find("Q [m3/s]"), std::string::npos) << c.name;
  }
}

TEST(HydrographDrawingTest, ARecordWithoutDatesHasNoPicture) {
  HydrographRecord record;
  // The row has a valid Q, so only its missing date can be the reason that there is no picture.
  record.Add(Row(0, 3.0, RowMark::kNoDate));
  EXPECT_FALSE(DrawHydrograph(record, {"t", ""}));
}

}  // namespace
}  // namespace plot::svg
