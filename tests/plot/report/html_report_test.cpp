/*
 * Builds report pages from small stations made by hand and searches the HTML for the pieces that
 * must or must not be there. Station supplies a filled-in station, HtmlReport turns one or several
 * into a single page, and the tests look at escaping, at the index, and at what is changed in an
 * embedded picture.
 */
#include "plot/report/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_counts.h"

namespace plot {
namespace {

using test_support::CountOf;

// The equation already holds markup, which must reach the page as it is, while titles and table
// cells are escaped. The picture defines an id and refers to it, so two stations on one page would
// clash unless their ids are told apart.
ReportStation Station(const std::string& title) {
  ReportStation s;
  s.title = title;
  s.file = title + ".txt";
  s.summary = "28 gaugings";
  s.svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
      "<defs><pattern id=\"hatch\"/></defs><rect fill=\"url(#hatch)\"/></svg>\n";
  s.models.push_back({"power",
                      "Q = 29.32·(H − 0.3)<sup>1.738</sup>",
                      {{"parameter", "value"}, {"a", "29.3189"}},
                      {"residual std. error 0.0346 in ln Q"}});
  s.measures = {{"measure", "power on Q"}, {"linear correlation", "0.9996"}};
  s.warnings = {"line 3 of the header reads as a gauging: 0.5 1.2"};
  s.rating_caption = "step 0.5: Q and its 95 % prediction interval (lower, upper)";
  s.rating_table = {
      {"H [m]", "Q power", "lower", "upper"}, {"0.50 *", "H <= b", "", ""}, {"0.65", "4.47", "4.2", "4.7"}};
  s.rating_notes = {"* extrapolated: outside the observed stages 0.65 to 3.23"};
  return s;
}

TEST(HtmlReportTest, OneStationIsOnePageWithoutIndex) {
  const std::string page = HtmlReport("qhfit-plot report", {Station("Warta <Poznań> & co")});
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(page.find("<title>Warta &lt;Poznań&gt; &amp; co</title>"), std::string::npos);
  EXPECT_EQ(page.find("<nav>"), std::string::npos);
  EXPECT_EQ(CountOf(page, "<section class=\"station only\""), 1u);
  EXPECT_NE(page.find("@page { size: A4"), std::string::npos);
  // The picture inline, without its declaration or namespace address.
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_NE(page.find("<figure>\n<svg viewBox"), std::string::npos);
  EXPECT_NE(page.find("<sup>1.738</sup>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"number\">29.3189</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>linear correlation</td>"), std::string::npos);
  EXPECT_NE(page.find("<li>line 3 of the header reads as a gauging: 0.5 1.2</li>"), std::string::npos);
  EXPECT_NE(page.find("</table>\n<p class=\"note\">residual std. error 0.0346 in ln Q</p>"), std::string::npos);
  // The table between its caption and its notes; a marked stage is still a number.
  EXPECT_NE(page.find("<p class=\"note caption\">step 0.5: Q and its 95 % prediction interval (lower, upper)</p>\n"
                      "<table class=\"rating\">"),
            std::string::npos);
  // "0.50 *" is set as a number despite its mark, but "H <= b" is plain text and needs its sign
  // escaped.
  EXPECT_NE(page.find("<tr><td class=\"number\">0.50 *</td><td>H &lt;= b</td><td></td><td></td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("</table>\n<p class=\"note\">* extrapolated: outside the observed stages 0.65 to 3.23</p>"),
            std::string::npos);
  // The page must work as a single file, so nothing in it may load from elsewhere.
  for (const char* outside : {"<script", "http", "src=", "@import", "@font-face", "<link"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
}

TEST(HtmlReportTest, SeveralStationsGetAnIndexAndTheirOwnIds) {
  const std::string page = HtmlReport("2 stations", {Station("A"), Station("B")});
  EXPECT_NE(page.find("<h1>2 stations</h1>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#station-1\">A</a>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#station-2\">B</a>"), std::string::npos);
  EXPECT_EQ(CountOf(page, "<section class=\"station\""), 2u);
  // The definition and the reference must get the same prefix; otherwise a station's fill would
  // point at nothing or at another station's pattern.
  EXPECT_NE(page.find("id=\"station-1-hatch\""), std::string::npos);
  EXPECT_NE(page.find("url(#station-2-hatch)"), std::string::npos);
  EXPECT_EQ(page.find("\"hatch\""), std::string::npos);
}

TEST(HtmlReportTest, BytesThatAreNotUtf8) {
  // A lone byte B3 is not UTF-8 and comes out as the two bytes C2 B3. The literal is split because
  // the letter a would otherwise be read as a further hex digit.
  ReportStation s = Station(
      "Stacja Bia\xB3"
      "a");
  // A station without a picture must leave out the figure altogether.
  s.svg.clear();
  const std::string page = HtmlReport("x", {s});
  EXPECT_NE(page.find("<h2>Stacja Bia\xC2\xB3"
                      "a</h2>"),
            std::string::npos);
  EXPECT_EQ(page.find("<figure>"), std::string::npos);
}

}  // namespace
}  // namespace plot
