#include "plot/report/report_stage_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/run_analysis.h"
#include "plot/report/report_station.h"
#include "plot/base/output_text.h"
#include "plot/summary/summary.h"
#include "plot/views/uncertainty_text.h"

namespace plot {
namespace {

std::string Plain(std::string text) {
  for (std::size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at)) {
    text.replace(at, std::string("\u00a0").size(), " ");
  }
  return text;
}

// The block says what the text summary says, in its digits, and the
// rating table has the model's column; b given and estimated.
TEST(ReportStageErrorTest, TheModelInTheTextSummarysWords) {
  Gaugings g;
  for (int k = 0; k < 40; ++k) {
    const double h = 0.7 + 0.06 * k;
    g.h.push_back(h);
    g.q.push_back(9.0 * std::pow(h - 0.3, 1.6) * (1.0 + 0.01 * h * h * std::cos(5.0 * k)));
  }
  for (const bool b_auto : {false, true}) {
    AnalysisOptions options;
    options.b = b_auto ? std::nullopt : std::optional<double>(0.3);
    options.b_auto = b_auto;
    options.stage_error = true;
    options.table_step = 0.5;
    RunResults r;
    r.file = "t.txt";
    r.gaugings = &g;
    RunProblem problem;
    ASSERT_TRUE(AnalyseRun(options, g, r, problem)) << problem.reason;
    ASSERT_TRUE(r.stage_power);
    PrintEquations(r, 1);
    PictureOptions picture;
    picture.b_given = !b_auto;
    const ReportStation station = ReportStationOf(r, picture, "");
    const std::string text = FormatResults(r, Format::kText);

    ASSERT_EQ(station.models.size(), 3u);
    const ReportModel& model = station.models.back();
    EXPECT_EQ(model.name, "power, stage error");
    EXPECT_EQ(model.equation_html, PowerEquationText(r.stage_error_equation->curve, "<sup>", "</sup>") + "<br>" +
                                       StageSigmaText(*r.stage_error_equation));
    std::vector<std::string> names;
    for (std::size_t row = 1; row < model.parameters.size(); ++row) {
      const std::vector<std::string>& cells = model.parameters[row];
      names.push_back(cells[0]);
      if (row == 1) continue;
      const std::string line = Plain(cells[3]).substr(0, Plain(cells[3]).find(" (")) + ", se " + cells[2];
      EXPECT_NE(text.find("    " + cells[0]), std::string::npos) << cells[0];
      EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
    }
    EXPECT_EQ(names, (std::vector<std::string>{b_auto ? "b (estimated)" : "b (given)", "a", "m", "eta0", "eta1"}));
    std::string notes;
    for (const std::string& note : model.notes) notes += note + "\n";
    const StagePower& fit = *r.stage_power;
    for (const std::string& figure :
         {SigmaText(fit.sigma_low), SigmaText(fit.sigma_high), ShortestText(fit.log_likelihood)}) {
      EXPECT_NE(notes.find(figure), std::string::npos) << figure;
      EXPECT_NE(text.find(figure), std::string::npos) << figure;
    }

    ASSERT_GE(station.rating_table.size(), 2u);
    const std::vector<std::string>& header = station.rating_table.front();
    ASSERT_EQ(header.size(), 10u);
    EXPECT_EQ(header[7], "Q stage error");
    for (std::size_t row = 1; row < station.rating_table.size(); ++row) {
      const RatingQ& q = *r.table[row - 1].stage_error;
      EXPECT_EQ(station.rating_table[row][7], FourDigits(q.q));
      EXPECT_EQ(station.rating_table[row][9], FourDigits(q.upper));
    }
  }
}

}  // namespace
}  // namespace plot
