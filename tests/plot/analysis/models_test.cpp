#include "plot/analysis/models.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fit/agreement_measures.h"
#include "plot/analysis/for_tests.h"
#include "support/bits.h"

namespace plot {
namespace {

using test_support::Bits;

// The measures against Q through the kept fitted values are the dialogue's
// own, which takes a power at every use: stages that come back, stages that
// share a place of the memo, on one thread and on several.
TEST(FitPowerTest, MeasuresAgainstQAreTheDialoguesOnAnyThreads) {
  std::vector<double> h, q;
  for (int i = 0; i < 300000; ++i) {
    // A centimetre stage most of the time, a stage of its own now and then.
    const double stage = i % 7 == 0 ? 0.5 + 4.5 * ((i * 7919LL) % 100003) / 100003.0 : 0.5 + 0.01 * ((i * 37) % 451);
    h.push_back(stage);
    q.push_back(12.5 * (stage - 0.3) * (stage - 0.3) * (1.0 + 0.02 * ((i % 5) - 2)));
  }
  for (const unsigned threads : {1u, 4u}) {
    const PowerModel model = FitPower(h, q, 0.3, threads);
    const fit::AgreementMeasures direct =
        fit::measure_power_law(static_cast<std::int32_t>(h.size()), h.data(), q.data(), model.a, model.b, model.m);
    EXPECT_EQ(Bits(model.on_q.residual_sum_of_squares), Bits(direct.residual_sum_of_squares)) << threads;
    EXPECT_EQ(Bits(model.on_q.linear_correlation), Bits(direct.linear_correlation)) << threads;
    EXPECT_EQ(Bits(model.on_q.special_correlation), Bits(direct.special_correlation)) << threads;
    EXPECT_EQ(Bits(model.on_q.variation_coefficient), Bits(direct.variation_coefficient)) << threads;
  }
}

}  // namespace
}  // namespace plot
