#include "plot/analysis/equation_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "plot/analysis/for_tests.h"

namespace plot {
namespace {

struct Station {
  std::vector<double> h, q;
};

// Gaugings scattered by a few percent about `curve`, the same every run.
template <typename Curve>
Station Scattered(double h_from, double h_to, int n, Curve curve) {
  Station s;
  for (int k = 0; k < n; ++k) {
    const double h = h_from + (h_to - h_from) * k / (n - 1);
    s.h.push_back(h);
    s.q.push_back(curve(h) * (1 + 0.03 * std::sin(7.0 * k)));
  }
  return s;
}

template <typename Printed, typename Fitted>
void ExpectWithinTolerance(const std::vector<double>& stages, Printed printed, Fitted fitted, const char* what) {
  for (double h : stages) {
    const double f = fitted(h);
    EXPECT_LE(std::fabs(printed(h) - f), kEquationTolerance * std::fabs(f)) << what << " at H = " << h;
  }
}

TEST(EquationTextTest, PrintedPowerLawReproducesTheFit) {
  const struct {
    const char* what;
    Station station;
    double b;
    bool b_given;
  } cases[] = {
      {"datum near 397 m", Scattered(396.9, 398.5, 40, [](double h) { return 12 * std::pow(h - 396.55, 1.9); }), 396.55,
       true},
      {"b just below the smallest stage",
       Scattered(8.93, 10.5, 30, [](double h) { return 40 * std::pow(h - 8.9269, 1.6); }), 8.9269, false},
      {"nine decades of discharge", Scattered(0.2, 9, 256, [](double h) { return 0.5 * std::pow(h - 0.19, 3.2); }),
       0.19, true},
  };
  for (const auto& c : cases) {
    const PowerModel model = FitPower(c.station.h, c.station.q, c.b);
    const PowerEquation printed = PrintPower(model, c.station.h, RangeOf(c.station.h), c.b_given);
    ExpectWithinTolerance(
        c.station.h, [&](double h) { return EvaluatePrinted(printed, h); }, [&](double h) { return PowerQ(model, h); },
        c.what);
  }
}

TEST(EquationTextTest, GivenBIsPrintedAsTyped) {
  const Station s = Scattered(396.9, 398.5, 40, [](double h) { return 12 * std::pow(h - 396.55, 1.9); });
  EXPECT_EQ(PrintPower(FitPower(s.h, s.q, 396.55), s.h, RangeOf(s.h), true).b, "396.55");
}

TEST(EquationTextTest, FewestDigitsThatDo) {
  // The sample's power fit is within 0.1 % with four digits.
  PowerModel model;
  model.a = 29.3189418612;
  model.b = 0.3;
  model.m = 1.7378044142;
  const PowerEquation printed = PrintPower(model, std::vector<double>{0.65, 1.5, 3.23}, {0.65, 3.23}, true);
  EXPECT_EQ(printed.a, "29.32");
  EXPECT_EQ(printed.b, "0.3");
  EXPECT_EQ(printed.m, "1.738");
  EXPECT_EQ(PowerEquationText(printed, "^", ""), "Q = 29.32·(H − 0.3)^1.738");
}

TEST(EquationTextTest, QuadraticAtAHighDatumIsCentred) {
  const Station s =
      Scattered(396.9, 398.5, 45, [](double h) { return 1.77 + 35 * (h - 396.9) + 40 * (h - 396.9) * (h - 396.9); });
  const QuadraticModel model = FitQuadratic(s.h, s.q);
  const QuadraticEquation printed = PrintQuadratic(model, s.h, RangeOf(s.h));
  EXPECT_TRUE(printed.centred);
  EXPECT_EQ(printed.h0, "397.7");
  ExpectWithinTolerance(
      s.h, [&](double h) { return EvaluatePrinted(printed, h); }, [&](double h) { return QuadraticQ(model, h); },
      "centred quadratic");
  EXPECT_LE(printed.c0.size(), 8u) << printed.c0;  // a handful of digits, not the ten of an uncentred a0

  // The plain form at four digits, as pictures used to print it, is far off.
  auto four_digits = [](double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::general, 4).ptr);
  };
  const QuadraticEquation plain{false, "", four_digits(model.a0), four_digits(model.a1), four_digits(model.a2)};
  EXPECT_GT(std::fabs(EvaluatePrinted(plain, 396.9) - QuadraticQ(model, 396.9)), 10.0);
}

TEST(EquationTextTest, QuadraticNearZeroAndAtLowStages) {
  // The dip below Q = 0 between gaugings: relative to the largest discharge there.
  QuadraticModel dips;
  dips.a0 = 1.92;
  dips.a1 = -4.8;
  dips.a2 = 3.0;
  const std::vector<double> stages{0.2, 0.4, 1.1, 1.3, 1.6};
  const QuadraticEquation printed = PrintQuadratic(dips, stages, RangeOf(stages));
  EXPECT_FALSE(printed.centred);
  EXPECT_EQ(QuadraticEquationText(printed), "Q = 1.92 − 4.8·H + 3·H²");
}

TEST(EquationTextTest, DisplayNumbers) {
  const struct {
    const char* ascii;
    const char* display;
  } cases[] = {
      {"0.5", "0.5"}, {"-3.11e+04", "−3.11·10⁴"}, {"1.5e-05", "1.5·10⁻⁵"}, {"2e+100", "2·10¹⁰⁰"}, {"NaN", "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayNumber(c.ascii), c.display) << c.ascii;
}

// sigma(H) as printed stays within the tolerance of the fitted at the
// stages' ends: at a high datum Hc takes more than four digits.
TEST(EquationTextTest, StageSigmaWithinItsTolerance) {
  const struct {
    double centre, low, high, eta1;
    const char* text;  // empty: the digits are not checked
  } cases[] = {
      {1.8753, 0.55, 3.2, 0.8991, "\u03c3(H) = exp(\u22123.018 + 0.8991\u00b7(H \u2212 1.875))"},
      {-2.5, -3.0, -2.0, 0.8991, "\u03c3(H) = exp(\u22123.018 + 0.8991\u00b7(H + 2.5))"},
      {396.8733, 396.1, 397.6, 2.4, ""},
  };
  for (const auto& c : cases) {
    StagePower fit;
    fit.centre = c.centre;
    fit.eta0.value = -3.0183;
    fit.eta1.value = c.eta1;
    fit.a.value = 12.0;
    fit.m.value = 1.8;
    fit.b = c.low - 0.5;
    const std::vector<double> stages{c.low, c.high};
    const StageErrorEquation printed = PrintStageError(fit, stages, RangeOf(stages));
    if (*c.text) {
      EXPECT_EQ(StageSigmaText(printed), c.text);
    } else {
      EXPECT_NE(printed.centre, "396.9");
    }
    for (double h : stages) {
      const double sigma =
          std::exp(std::stod(printed.eta0) + std::stod(printed.eta1) * (h - std::stod(printed.centre)));
      EXPECT_NEAR(sigma, StageSigma(fit, h), kEquationTolerance * StageSigma(fit, h)) << c.centre << " " << h;
    }
    EXPECT_EQ(printed.curve.a, "12");
  }
}

}  // namespace
}  // namespace plot
