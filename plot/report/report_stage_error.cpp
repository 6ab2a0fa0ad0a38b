/*
 * Builds the report block of a power law whose sigma changes with stage, from two forms of the
 * same model. The curve and the sigma formula come from the equation as printed, while the
 * parameter table and the notes draw on the fit itself. The table has four columns, and what a
 * parameter lacks is left blank or given a dash.
 */
#include "plot/report/report_stage_error.h"

#include <string>
#include <utility>
#include <vector>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_choice.h"
#include "plot/base/output_text.h"
#include "plot/views/uncertainty_text.h"

namespace plot {

namespace {

// "0.7455 to 1.135" in one piece: a narrow column breaks before a note instead.
std::string Interval(const Estimate& e) { return FourDigits(e.lower) + "\u00a0to\u00a0" + FourDigits(e.upper); }

}  // namespace

ReportModel StageErrorModel(const StagePower& fit, const StageErrorEquation& printed) {
  ReportModel model;
  model.name = CandidateName(CandidateModel::kPowerStageError);
  model.equation_html = PowerEquationText(printed.curve, "<sup>", "</sup>") + "<br>" + XmlText(StageSigmaText(printed));
  model.parameters = {{"parameter", "value", "se", "95\u00a0%\u00a0interval"}};
  // An estimated b has a standard error but a dash for its interval; a given b has neither, and
  // its two blank cells keep the row four wide.
  if (fit.b_estimated) {
    model.parameters.push_back({"b (estimated)", ShortestText(fit.b), FourDigits(fit.b_se), "\u2013"});
  } else {
    model.parameters.push_back({"b (given)", ShortestText(fit.b), "", ""});
  }
  // As the text summary gives them: no interval of ln a, the normal's of a.
  for (const auto& [name, e] :
       {std::pair<const char*, const Estimate&>{"a", fit.a}, {"m", fit.m}, {"eta0", fit.eta0}, {"eta1", fit.eta1}}) {
    model.parameters.push_back({name, ShortestText(e.value), FourDigits(e.se), Interval(e)});
  }
  model.notes.push_back("\u03c3(H) in ln Q, Hc the mean stage: " + SigmaText(fit.sigma_low) + " at the smallest H, " +
                        SigmaText(fit.sigma_high) + " at the largest");
  const double bic = BayesInformationCriterion(fit.log_likelihood, fit.parameters, static_cast<double>(fit.n));
  model.notes.push_back("log-likelihood " + ShortestText(fit.log_likelihood) + " of ln Q, " +
                        std::to_string(fit.parameters) + " parameters; BIC " + ShortestText(bic));
  model.notes.push_back("95 % intervals: normal, from the observed information");
  return model;
}

}  // namespace plot
