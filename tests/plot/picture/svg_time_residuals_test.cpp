/*
 * Checks the colours that stand for dates and the panel that plots residuals against time.
 * DateScaleOf turns the gaugings' dates and those left out into a range and one colour a gauging,
 * TimePanelOf builds the axes from that scale, and DrawTimeResiduals puts the markers on a Page.
 * The tests read marker positions back from the finished SVG and compare them with the panel's own
 * mapping. They also cover both sides of the count at which markers give way to a density.
 */
#include "plot/picture/svg_time_residuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/input/table_dates.h"
#include "plot/input/table_file.h"
#include "plot/picture/svg_density.h"
#include "plot/picture/svg_page.h"

namespace plot::svg {
namespace {

std::int64_t At(const char* iso) { return MinutesOfDate(iso, DateForm::kIso).value(); }

// How light a colour is: the sum of its channels.
int Lightness(const std::string& hex) {
  int sum = 0;
  // Starts at 1 to skip the # and reads two hex digits a channel: #78b45a gives 120 + 180 + 90 =
  // 390, and #00441b gives 0 + 68 + 27 = 95.
  for (std::size_t at = 1; at < 7; at += 2) sum += std::stoi(hex.substr(at, 2), nullptr, 16);
  return sum;
}

TEST(DateScaleTest, ColoursDarkenFromTheOldestToTheNewest) {
  EXPECT_EQ(DateColour(0), "#78b45a");
  EXPECT_EQ(DateColour(1), "#00441b");
  // A position below the range takes the colour of its lower end.
  EXPECT_EQ(DateColour(-1), DateColour(0));
  for (int k = 0; k < 20; ++k) EXPECT_GT(Lightness(DateColour(k / 20.0)), Lightness(DateColour((k + 1) / 20.0))) << k;

  // Out of file order, an undated gauging among them, a left-out one the newest.
  const std::vector<std::int64_t> dates = {At("2010-06-01"), kNoDate, At("1990-01-01"), At("2000-01-01")};
  const std::vector<std::int64_t> left_out = {At("2020-01-01")};
  // The left-out date stretches the range to 2020 but gets no entry in colours, which keeps one
  // entry for each of the four dates in their given order. The undated one's entry is an empty
  // string, so indices still match the gaugings.
  const DateScale scale = DateScaleOf(dates, left_out).value();
  EXPECT_EQ(scale.first, At("1990-01-01"));
  EXPECT_EQ(scale.last, At("2020-01-01"));
  ASSERT_EQ(scale.colours.size(), 4u);
  EXPECT_EQ(scale.colours[1], "");
  EXPECT_EQ(scale.colours[2], DateColour(0));
  // 2000 lies about a third of the way from 1990 to 2020 and 2010 about two thirds, so the earlier
  // one must be lighter.
  EXPECT_GT(Lightness(scale.colours[3]), Lightness(scale.colours[0]));

  // Without a single date there is no range, hence no scale.
  EXPECT_FALSE(DateScaleOf(std::vector<std::int64_t>{kNoDate}, {}));
  // One moment: every gauging the newest's colour.
  EXPECT_EQ(DateScaleOf(std::vector<std::int64_t>{At("2000-01-01")}, {})->colours.front(), DateColour(1));
}

// The centre of the marker whose element holds `after`, as "cx cy".
std::string CentreAfter(const std::string& svg, const std::string& kind, std::size_t nth) {
  std::size_t at = 0;
  for (std::size_t k = 0; k <= nth; ++k) {
    // The closing quote after the kind matters: a search for time-residual must not stop at a
    // marker of class time-residual left-out. Stepping one past each hit lets the next search find
    // the following marker, and an empty result means there are fewer than nth + 1.
    at = svg.find("<circle class=\"" + kind + "\"", at);
    if (at == std::string::npos) return "";
    ++at;
  }
  const std::size_t cx = svg.find("cx=\"", at) + 4;
  const std::size_t cy = svg.find("cy=\"", at) + 4;
  return svg.substr(cx, svg.find('"', cx) - cx) + " " + svg.substr(cy, svg.find('"', cy) - cy);
}

TEST(TimeResidualsTest, EachResidualAtItsDateTheLeftOutHollowTheUndatedCounted) {
  Gaugings g;
  g.h = {1, 2, 3, 4};
  g.q = {1, 2, 3, 4};
  const std::vector<std::int64_t> dates = {At("2000-01-01"), At("2010-01-01"), kNoDate, At("2005-01-01")};
  const std::vector<std::int64_t> left_out_dates = {At("2020-01-01")};
  Curve curve{};
  curve.name = "power";
  curve.colour = kPowerColour;
  curve.marker = Marker::kDot;
  curve.residuals = {10.0, -5.0, 1.0, 40.0};  // the last beyond the scale
  curve.left_out_residuals = {-10.0};
  const DateScale scale = DateScaleOf(dates, left_out_dates).value();
  // The 20 is the residual at the panel's top edge, with zero at mid-height, so the residual of 40
  // has no place on it.
  const TimePanel panel = TimePanelOf(scale, 700, 20).value();
  EXPECT_DOUBLE_EQ(panel.At(At("2000-01-01"), 0).x, panel.box.left);  // the axis runs 2000 .. 2020
  EXPECT_DOUBLE_EQ(panel.At(At("2020-01-01"), 20).x, panel.box.left + panel.box.width);
  EXPECT_DOUBLE_EQ(panel.At(At("2000-01-01"), 20).y, panel.box.top);
  EXPECT_DOUBLE_EQ(panel.At(At("2000-01-01"), 0).y, panel.box.top + panel.box.height / 2);

  Page page;
  DrawTimeResiduals(page, panel, scale, g, dates, left_out_dates, {curve}, Residuals::kRelative);
  const std::string svg = page.Finish(1000);
  // Goes through the same mapping and rounding as the drawn coordinates, so the two can be
  // compared as text.
  auto centre = [&](std::int64_t date, double residual) {
    const PagePoint p = panel.At(date, residual);
    return Px(p.x) + " " + Px(p.y);
  };
  EXPECT_EQ(CentreAfter(svg, "time-residual", 0), centre(dates[0], 10.0));
  EXPECT_EQ(CentreAfter(svg, "time-residual", 1), centre(dates[1], -5.0));
  // Two markers remain of four gaugings: the third has no date and the fourth lies off the scale.
  // Each is counted in a note of its own below.
  EXPECT_EQ(CentreAfter(svg, "time-residual", 2), "");
  EXPECT_NE(svg.find("fill=\"" + scale.colours[0] + "\""), std::string::npos);
  EXPECT_EQ(CentreAfter(svg, "time-residual left-out", 0), centre(left_out_dates[0], -10.0));
  EXPECT_NE(svg.find("fill=\"none\" stroke=\"" + std::string(kPointColour)), std::string::npos);
  EXPECT_NE(svg.find("1 gauging without a date not shown"), std::string::npos);
  EXPECT_NE(svg.find("1 residual off the scale"), std::string::npos);
  EXPECT_NE(svg.find(">2000</text>"), std::string::npos);
  EXPECT_NE(svg.find(">2020</text>"), std::string::npos);
}

// Above the markers' count the panel is a density in the curve's colour,
// with no scale of dates, whose colours it does not use.
TEST(TimeResidualsTest, ManyGaugingsAreADensityWithoutTheScaleOfDates) {
  // The limit itself still draws markers; one gauging more switches to the density.
  for (const std::size_t n : {kMarkersUpTo, kMarkersUpTo + 1}) {
    Gaugings g;
    std::vector<std::int64_t> dates;
    Curve curve{};
    curve.name = "power";
    curve.colour = kPowerColour;
    for (std::size_t i = 0; i < n; ++i) {
      g.h.push_back(1);
      g.q.push_back(1);
      dates.push_back(At("2000-01-01") + static_cast<std::int64_t>(i) * 1440);
      // Residuals run from -4 to 4, inside the panel's limit of 5, so none is lost off the scale.
      curve.residuals.push_back(static_cast<double>(i % 9) - 4);
    }
    const DateScale scale = DateScaleOf(dates, {}).value();
    Page page;
    DrawTimeResiduals(page, TimePanelOf(scale, 700, 5).value(), scale, g, dates, {}, {curve}, Residuals::kLog);
    const std::string svg = page.Finish(1000);
    const bool shaded = n > kMarkersUpTo;
    // Comparing absence with shaded tests both cases in one line: the markers must be there at the
    // limit and gone above it.
    EXPECT_EQ(svg.find("class=\"time-residual\"") == std::string::npos, shaded) << n;
    EXPECT_EQ(svg.find("class=\"date-scale\"") == std::string::npos, shaded) << n;
    // The reverse of the two checks above: markers are filled with their date's colour, so a fill
    // in the curve's colour appears only with the density.
    EXPECT_EQ(svg.find(std::string("fill=\"") + kPowerColour) != std::string::npos, shaded) << n;
  }
}

}  // namespace
}  // namespace plot::svg
