#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plot/analysis/run_analysis.h"
#include "plot/summary/summary.h"

namespace plot {
namespace {

std::vector<std::string> TableLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text.substr(text.find("\nrating table")));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(TextSummaryTest, TheTableShowsRoundStagesFourDigitsAndItsMarks) {
  // A quadratic that dips below Q = 0 between the gaugings, a power model
  // with b = 0.1 and a table from 0 m, below b.
  Gaugings g;
  g.h = {0.2, 0.4, 1.1, 1.3, 1.6, 1.8};
  g.q = {0.96, 0.24, 0.24, 0.96, 2.64, 3.9};
  AnalysisOptions options;
  options.b = 0.1;
  options.table_step = 0.25;
  options.table_from = 0.0;
  options.table_to = 2.0;
  RunResults results;
  results.file = "dips.txt";
  results.gaugings = &g;
  RunProblem problem;
  ASSERT_TRUE(AnalyseRun(options, g, results, problem)) << problem.reason;

  const std::vector<std::string> lines = TableLines(FormatResults(results, Format::kText));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "rating table, step 0.25: Q and its 95 % prediction interval (lower, upper)");
  EXPECT_EQ(lines[1], "H      Q power    lower      upper      Q quadr.   lower      upper");
  EXPECT_TRUE(lines[2].starts_with("0.00 * H <= b ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("0.20   ")) << lines[3];
  EXPECT_TRUE(lines[6].starts_with("0.75   ") && lines[6].ends_with("negative")) << lines[6];
  EXPECT_TRUE(lines[12].starts_with("2.00 * ")) << lines[12];
  EXPECT_EQ(lines[13], "* extrapolated: outside the observed stages 0.2 to 1.8");
  EXPECT_EQ(lines[14], "negative: the quadratic gives Q below 0 at this stage; it is no discharge");
  // Every figure to four significant digits: 0.4011, 31.53, 1.908, 0.005103.
  for (std::size_t i = 3; i < 13; ++i) {
    std::istringstream cells(lines[i].substr(7));
    for (std::string cell; cells >> cell;) {
      if (cell == "negative") continue;
      std::string digits = std::regex_replace(cell, std::regex(R"([-.])"), "");
      digits.erase(0, digits.find_first_not_of('0'));
      EXPECT_EQ(digits.size(), 4u) << lines[i] << ": " << cell;
    }
  }
}

// An interval that the data do not bound shows its open side as every
// output does: -Inf, as in CSV (JSON has null).
TEST(TextSummaryTest, AnOpenSideOfAnIntervalIsMinusInf) {
  Gaugings g;
  g.h = {1, 1.5, 2, 2.5, 3, 3.5};
  g.q = {2.0, 3.9, 3.1, 7.0, 5.2, 8.9};
  AnalysisOptions options;
  options.b_auto = true;
  options.quadratic = false;
  RunResults results;
  results.file = "open.txt";
  results.gaugings = &g;
  RunProblem problem;
  ASSERT_TRUE(AnalyseRun(options, g, results, problem)) << problem.reason;
  const std::string text = FormatResults(results, Format::kText);
  EXPECT_NE(text.find("\n    b                       -Inf to 1.0 (profile likelihood; not bounded below"),
            std::string::npos)
      << text;
  const std::string csv = FormatResults(results, Format::kCsv);
  // b_state, b_se, then the open lower side.
  EXPECT_TRUE(std::regex_search(csv, std::regex(",estimated,[0-9.e+-]+,-Inf,"))) << csv;
}

}  // namespace
}  // namespace plot
