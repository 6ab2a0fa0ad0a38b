#include "dialogue/dialogue.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "dialogue/observations.h"
#include "fit/agreement_measures.h"
#include "fit/power_fit.h"
#include "fit/quadratic_fit.h"
#include "textio/failure.h"
#include "textio/free_form.h"
#include "textio/layout.h"
#include "textio/os/processor.h"
#include "textio/output.h"
#include "textio/units.h"

namespace dialogue {

namespace {

constexpr std::size_t kFileNameLength = 100;

// The answers and results of the run. A null answer leaves its variable as
// it was, so these start values are what such an answer gives.
char data_file_name[kFileNameLength] = {};  // NUL, not blanks: asks for the name
std::int32_t model_choice = 0;
fit::PowerFit power_fit;
fit::QuadraticFit quadratic_fit;

// Each layout is parsed once, the first time the dialogue needs it.
struct Layouts {
  textio::Layout prompt28 = textio::ParseLayout("(1x,a28,\\)");
  textio::Layout prompt12 = textio::ParseLayout("(1x,a12,\\)");
  textio::Layout prompt35 = textio::ParseLayout("(1x,a35,\\)");
  textio::Layout parameter = textio::ParseLayout("900(1x,a3,f25.10)");
  textio::Layout measure = textio::ParseLayout("(1x,a26,g12.4)");
};

const Layouts& layouts() {
  static const Layouts parsed;
  return parsed;
}

// `layout` nullptr: a free-form line.
void TextLine(const textio::Layout* layout, std::string_view text) {
  textio::BeginWrite(layout);
  textio::WriteTextItem(text);
  textio::EndWrite();
}

// The prompt layouts keep the line open: the answer is typed on it.
void Prompt(const textio::Layout& layout, std::string_view text) { TextLine(&layout, text); }

void Line(std::string_view text) { TextLine(nullptr, text); }

void LabelledValue(const textio::Layout& layout, std::string_view label, double value) {
  textio::BeginWrite(&layout);
  textio::WriteTextItem(label);
  textio::WriteRealItem(value);
  textio::EndWrite();
}

void ParameterLine(std::string_view label, double value) { LabelledValue(layouts().parameter, label, value); }

void MeasureLine(std::string_view label, double value) { LabelledValue(layouts().measure, label, value); }

void BlankLine() {
  textio::BeginWrite(nullptr);
  textio::EndWrite();
}

void ResultsHeading() { Line("wyznaczone parametry:"); }

void MeasuresHeading() {
  BlankLine();
  Line("miary zgodnosci");
}

constexpr std::string_view kLinearCorrelation = "wsp. korelacji liniowej:  ";
constexpr std::string_view kSpecialCorrelation = "specjalny wsp. korelacji: ";

void RunPowerBranch() {
  Prompt(layouts().prompt28, "podaj parametr funkcji   b= ");
  textio::BeginFreeFormRead(textio::kDefaultUnit);
  textio::ReadRealItem(power_fit.b);
  textio::EndFreeFormRead();

  const fit::AgreementMeasures on_log_line =
      fit::fit_power_law(observations.n, observations.x.storage, observations.y.storage, power_fit);

  ResultsHeading();
  ParameterLine("a= ", power_fit.a);
  ParameterLine("m= ", power_fit.m);
  MeasuresHeading();
  MeasureLine(kLinearCorrelation, on_log_line.linear_correlation);
  MeasureLine(kSpecialCorrelation, on_log_line.special_correlation);
}

void RunQuadraticBranch() {
  std::int32_t n = observations.n;
  const double* x = observations.x.storage;
  const double* y = observations.y.storage;
  fit::fit_quadratic(n, x, y, quadratic_fit.a0, quadratic_fit.a1, quadratic_fit.a2);

  ResultsHeading();
  // The labels are one character wider than their field: "a0=" is shown.
  ParameterLine("a0= ", quadratic_fit.a0);
  ParameterLine("a1= ", quadratic_fit.a1);
  ParameterLine("a2= ", quadratic_fit.a2);
  MeasuresHeading();
  const fit::AgreementMeasures measures =
      fit::measure_quadratic(n, x, y, quadratic_fit.a0, quadratic_fit.a1, quadratic_fit.a2);
  MeasureLine(kLinearCorrelation, measures.linear_correlation);
  MeasureLine(kSpecialCorrelation, measures.special_correlation);
}

}  // namespace

void reset_dialogue() {
  std::fill(std::begin(data_file_name), std::end(data_file_name), '\0');
  model_choice = 0;
  power_fit = fit::PowerFit{};
  quadratic_fit = fit::QuadraticFit{};
  forget_observations();
}

void run_dialogue() {
  textio::os::SetFloatingPointMode();

  Prompt(layouts().prompt28, "podaj nazwe pliku z danymi: ");
  textio::BeginFreeFormRead(textio::kDefaultUnit);
  textio::ReadTextItem(data_file_name, kFileNameLength);
  textio::EndFreeFormRead();

  load_observations(std::string_view(data_file_name, kFileNameLength));

  Line("wybierz funkcje:");
  Line("<1> funkcja potegowa      Q = a*(H-b)^m");
  Line("<2> funkcja wielomianowa  Q = a0 + a1*H + a2*H^2");
  BlankLine();
  Prompt(layouts().prompt12, "funkcja nr: ");
  textio::BeginFreeFormRead(textio::kDefaultUnit);
  textio::ReadIntegerItem(model_choice);
  textio::EndFreeFormRead();

  // Any other choice is not an error: the dialogue goes straight on to its end.
  if (model_choice == 1) {
    RunPowerBranch();
  } else if (model_choice == 2) {
    RunQuadraticBranch();
  }

  BlankLine();
  BlankLine();
  Prompt(layouts().prompt35, "Nacisnij <ENTER> aby zakonczyc ... ");
  textio::BeginFreeFormRead(textio::kDefaultUnit);
  textio::EndFreeFormRead();

  release_observations();
  textio::EndRun();
}

}  // namespace dialogue
