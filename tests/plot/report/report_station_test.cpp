#include "plot/report/report_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/offset_estimate.h"
#include "plot/analysis/run_analysis.h"
#include "plot/base/output_text.h"
#include "plot/summary/summary.h"
#include "plot/views/uncertainty_text.h"

namespace plot {
namespace {

struct Analysed {
  Gaugings gaugings;
  RunResults results;
  ReportStation station;
  std::string text;  // the text summary of the same run
};

void Analyse(Analysed& run, const AnalysisOptions& options) {
  run.results.file = "station.txt";
  run.results.gaugings = &run.gaugings;
  RunProblem problem;
  ASSERT_TRUE(AnalyseRun(options, run.gaugings, run.results, problem)) << problem.reason;
  PictureOptions picture;
  picture.b_given = !options.b_auto;
  PrintEquations(run.results, 1);
  run.station = ReportStationOf(run.results, picture, "");
  run.text = FormatResults(run.results, Format::kText);
}

std::string Plain(std::string text) {
  for (std::size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at)) {
    text.replace(at, std::string("\u00a0").size(), " ");
  }
  return text;
}

TEST(ReportStationTest, EveryUncertaintyInTheTextSummarysWords) {
  // A quadratic that dips below Q = 0 between the gaugings, b = 0.1 given,
  // a table from 0 m (below b) to 2 m (above the gaugings).
  Analysed run;
  run.gaugings.h = {0.2, 0.4, 1.1, 1.3, 1.6, 1.8};
  run.gaugings.q = {0.96, 0.24, 0.24, 0.96, 2.64, 3.9};
  AnalysisOptions options;
  options.b = 0.1;
  options.table_step = 0.25;
  options.table_from = 0.0;
  options.table_to = 2.0;
  Analyse(run, options);
  const ReportStation& s = run.station;
  ASSERT_EQ(s.models.size(), 2u);

  const ReportTable& power = s.models[0].parameters;
  ASSERT_EQ(power.front().size(), 4u);
  EXPECT_EQ(Plain(power.front()[3]), "95 % interval");
  EXPECT_EQ(power[1], (std::vector<std::string>{"b (given)", "0.1", "", ""}));
  // Each interval and standard error as the text summary's line gives them.
  for (const ReportModel& model : s.models) {
    for (std::size_t r = 1; r < model.parameters.size(); ++r) {
      const std::vector<std::string>& row = model.parameters[r];
      if (row[2].empty()) continue;
      const std::string line = "    " + row[0];
      const std::string said = std::string(28 - line.size(), ' ') + Plain(row[3]) + ", se " + row[2] + "\n";
      EXPECT_NE(run.text.find("\n" + line + said), std::string::npos) << model.name << " " << row[0];
    }
    ASSERT_FALSE(model.notes.empty());
    const std::string sigma = model.notes.front().substr(std::string("residual std. error ").size());
    EXPECT_NE(run.text.find("    residual std. error     " + sigma + "\n"), std::string::npos) << model.notes[0];
  }
  EXPECT_EQ(Plain(power[3][3]), "0.25 to 4.56 (from ln a)") << "a's note stays with its interval";

  // The table: Q and its interval per model, notes in place of a discharge,
  // extrapolated stages marked, the text's notes below.
  ASSERT_EQ(s.rating_table.size(), 12u);
  EXPECT_EQ(s.rating_table[0].size(), 7u);
  EXPECT_EQ(s.rating_table[1][0], "0.00 *");
  EXPECT_EQ(std::vector<std::string>(s.rating_table[1].begin() + 1, s.rating_table[1].begin() + 4),
            (std::vector<std::string>{"H <= b", "", ""}));
  EXPECT_EQ(s.rating_table[5][4], "negative");
  EXPECT_EQ(s.rating_table[11][0], "2.00 *");
  EXPECT_EQ(s.rating_caption, "step 0.25: Q and its 95 % prediction interval (lower, upper)");
  EXPECT_EQ(s.rating_notes,
            (std::vector<std::string>{"* extrapolated: outside the observed stages 0.2 to 1.8",
                                      "negative: the quadratic gives Q below 0 at this stage; it is no discharge"}));
  for (const std::string& cell : s.rating_table[2]) EXPECT_FALSE(cell.empty());
}

TEST(ReportStationTest, BNotDeterminedIsSaidInThePowerModelsPlace) {
  // ln Q is a straight line in H: no b makes a power of H - b fit better.
  Analysed run;
  run.gaugings.h = {1, 2, 3, 4, 5, 6};
  run.gaugings.q = {1, 1.6487, 2.7183, 4.4817, 7.389, 20.1};
  AnalysisOptions options;
  options.b_auto = true;
  Analyse(run, options);
  const ReportStation& s = run.station;
  ASSERT_EQ(s.models.size(), 2u);
  const std::string said = OffsetStateText(OffsetState::kNoInteriorMinimum);
  EXPECT_EQ(s.models[0].notes, std::vector<std::string>{said});
  EXPECT_TRUE(s.models[0].parameters.empty());
  // Every warning is listed, this one too, so that the index counts it.
  EXPECT_EQ(std::count(s.warnings.begin(), s.warnings.end(), said), 1);
  EXPECT_EQ(s.warnings, run.results.warnings);
  EXPECT_EQ(s.measures.front(), (std::vector<std::string>{"measure", "quadratic on Q"}));
}

// The page lists the run's warnings and none of its own, so that standard
// error, CSV, JSON and the page all say the same.
TEST(ReportStationTest, TheWarningsAreTheRunsOwn) {
  const char* const count = "1 gauging has Q at or below 0";
  const struct {
    const char* what;
    bool power;
    std::vector<double> q;
    const char* said;    // once among the warnings
    const char* absent;  // not among them
  } cases[] = {
      {"the quadratic alone counts the flows at or below 0", false, {0, 1.1, 2.3, 4.9, 7.2, 11.8}, count, ""},
      {"the power model counts those it leaves out, once",
       true,
       {0, 1.1, 2.3, 4.9, 7.2, 11.8},
       "1 gauging with Q <= 0 (1 zero, 0 negative) left out of the power model's fit, which needs Q > 0",
       count},
      {"a quadratic below 0 at a gauged stage",
       false,
       {3, 0.1, 0.02, 0.5, 2.5, 4},
       "the quadratic gives Q at or below 0 at some observed stages",
       count},
  };
  for (const auto& c : cases) {
    Analysed run;
    run.gaugings.h = {0.2, 0.4, 1.1, 1.3, 1.6, 1.8};
    run.gaugings.q.assign(c.q.begin(), c.q.end());
    AnalysisOptions options;
    options.power = c.power;
    options.b = 0.1;
    Analyse(run, options);
    const std::vector<std::string>& warnings = run.results.warnings;
    EXPECT_EQ(run.station.warnings, warnings) << c.what;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), c.said), 1) << c.what;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), c.absent), 0) << c.what;
  }
}

// Held to the stages it was fitted to, with flow: at a stage with no flow at
// or below b^ the power law gives none, which no digits would match.
TEST(ReportStationTest, ThePowerEquationHasTheFewDigitsOfThePicture) {
  Analysed run;
  run.gaugings.h = {0.2, 0.3, 0.5, 0.65, 0.8, 1.0, 1.4, 2.0, 2.6, 3.2};
  run.gaugings.q = {0, 0, -0.1, 4.46, 8.81, 14.1, 35.2, 74.8, 128, 181};
  AnalysisOptions options;
  options.b_auto = true;
  Analyse(run, options);
  ASSERT_TRUE(run.results.power_equation.has_value());
  EXPECT_EQ(run.station.models[0].equation_html, "Q = 29.12\u00b7(H \u2212 0.3066)<sup>1.753</sup>");
}

TEST(ReportStationTest, TooFewGaugingsGiveNoIntervalColumns) {
  Analysed run;
  run.gaugings.h = {1, 2, 3};
  run.gaugings.q = {2, 5, 9};
  AnalysisOptions options;
  options.b_auto = true;
  Analyse(run, options);
  for (const ReportModel& model : run.station.models) {
    EXPECT_EQ(model.parameters.front(), (std::vector<std::string>{"parameter", "value"})) << model.name;
    EXPECT_EQ(model.notes,
              std::vector<std::string>{"no standard errors or intervals: too few gaugings for the parameters"});
  }
  EXPECT_EQ(run.station.models[0].parameters[1][0], "b (estimated)");
  EXPECT_EQ(run.station.warnings, run.results.warnings);
}

// The segmented law beside the one-segment model, its equation a line a
// segment, and the candidates' table: with auto the choice marked, with N
// the one asked and the criterion's own choice.
TEST(ReportStationTest, SegmentsAndEveryCandidatesCriterion) {
  const struct {
    int segments;
    bool automatic;
    const char* mark;  // of the two-segment row
  } cases[] = {{2, false, "asked, BIC's choice"}, {3, false, "BIC's choice"}, {1, true, "chosen"}};
  for (const auto& c : cases) {
    Analysed run;
    for (int k = 0; k < 45; ++k) {
      const double h = 1.0 + k * 0.25;
      run.gaugings.h.push_back(h);
      run.gaugings.q.push_back((h < 6 ? h * h : 6 * h) * (1 + 0.015 * std::sin(3.0 * k)));
    }
    AnalysisOptions options;
    options.b = 0.0;
    options.quadratic = false;
    options.segments = c.segments;
    options.segments_auto = c.automatic;
    options.segment_candidates = !c.automatic;
    Analyse(run, options);
    const ReportTable& table = run.station.candidates;
    ASSERT_EQ(table.size(), 5u) << c.segments;
    EXPECT_EQ(table[2][0], "2 segments");
    EXPECT_EQ(table[2][4], c.mark) << c.segments;
    if (c.segments == 3) {
      EXPECT_EQ(table[3][4], "asked");
    }
    const int marked = static_cast<int>(std::count_if(table.begin() + 1, table.end(),
                                                      [](const std::vector<std::string>& row) { return !row[4].empty(); }));
    EXPECT_EQ(marked, c.segments == 3 ? 2 : 1);
    // The summary's digits; its criteria only with auto.
    EXPECT_EQ(run.text.find("model choice") != std::string::npos, c.automatic);
    if (c.automatic) {
      EXPECT_NE(run.text.find(table[2][3] + "  chosen"), std::string::npos);
    }

    const int shown = c.automatic ? 2 : c.segments;
    ASSERT_EQ(run.station.models.size(), 2u);
    const ReportModel& model = run.station.models[1];
    EXPECT_EQ(model.name, "power, " + std::to_string(shown) + " segments");
    EXPECT_EQ(std::count(model.equation_html.begin(), model.equation_html.end(), '<'),
              3 * shown - 1) << model.equation_html;  // <sup></sup> a segment, <br> between, no raw "<"
    EXPECT_NE(model.equation_html.find("H &lt; "), std::string::npos);
    std::vector<std::string> names;
    for (std::size_t row = 1; row < model.parameters.size(); ++row) names.push_back(model.parameters[row][0]);
    std::vector<std::string> expected;
    for (int j = 1; j < shown; ++j) expected.push_back("breakpoint " + std::to_string(j));
    for (int i = 1; i <= shown; ++i) {
      expected.push_back("segment " + std::to_string(i) + " a");
      expected.push_back("segment " + std::to_string(i) + " m");
    }
    expected.push_back("b (given)");
    EXPECT_EQ(names, expected);
    EXPECT_NE(Plain(model.parameters[1][3]).find("(profile likelihood"), std::string::npos);
  }
}

// --error stage: its block says what the text summary says, in its digits,
// and the rating table has its column; b given and estimated.
TEST(ReportStationTest, TheStageErrorInTheTextSummarysWords) {
  for (const bool b_auto : {false, true}) {
    Analysed run;
    for (int k = 0; k < 40; ++k) {
      const double h = 0.7 + 0.06 * k;
      run.gaugings.h.push_back(h);
      run.gaugings.q.push_back(9.0 * std::pow(h - 0.3, 1.6) * (1.0 + 0.01 * h * h * std::cos(5.0 * k)));
    }
    AnalysisOptions options;
    options.b = b_auto ? std::nullopt : std::optional<double>(0.3);
    options.b_auto = b_auto;
    options.stage_error = true;
    options.table_step = 0.5;
    Analyse(run, options);
    const RunResults& r = run.results;
    ASSERT_TRUE(r.stage_power);
    ASSERT_EQ(run.station.models.size(), 3u);
    const ReportModel& model = run.station.models.back();
    EXPECT_EQ(model.name, "power, stage error");
    EXPECT_EQ(model.equation_html, PowerEquationText(r.stage_error_equation->curve, "<sup>", "</sup>") + "<br>" +
                                       StageSigmaText(*r.stage_error_equation));
    std::vector<std::string> names;
    for (std::size_t row = 1; row < model.parameters.size(); ++row) {
      const std::vector<std::string>& cells = model.parameters[row];
      names.push_back(cells[0]);
      if (row == 1) continue;
      const std::string line =
          "    " + cells[0] + std::string(24 - cells[0].size(), ' ') + Plain(cells[3]) + ", se " + cells[2] + "\n";
      EXPECT_NE(run.text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(names, (std::vector<std::string>{b_auto ? "b (estimated)" : "b (given)", "a", "m", "eta0", "eta1"}));
    std::string notes;
    for (const std::string& note : model.notes) notes += note + "\n";
    const StagePower& fit = *r.stage_power;
    for (const std::string& figure :
         {SigmaText(fit.sigma_low), SigmaText(fit.sigma_high), ShortestText(fit.log_likelihood)}) {
      EXPECT_NE(notes.find(figure), std::string::npos) << figure;
      EXPECT_NE(run.text.find(figure), std::string::npos) << figure;
    }

    const ReportTable& table = run.station.rating_table;
    ASSERT_GE(table.size(), 2u);
    ASSERT_EQ(table.front().size(), 10u);
    EXPECT_EQ(table.front()[7], "Q stage error");
    for (std::size_t row = 1; row < table.size(); ++row) {
      const RatingQ& q = *r.table[row - 1].stage_error;
      EXPECT_EQ(table[row][7], FourDigits(q.q));
      EXPECT_EQ(table[row][9], FourDigits(q.upper));
    }
  }
}

}  // namespace
}  // namespace plot
