/*
 * Lays out fitted models and their measures as ordered lists, so that code going through them
 * needs no knowledge of each model's own fields.
 */
#include "plot/analysis/model_views.h"

#include <algorithm>

namespace plot {

std::vector<double> MeasureValues(const fit::AgreementMeasures& m) {
  return {m.residual_sum_of_squares, m.linear_correlation, m.special_correlation, m.variation_coefficient};
}

std::vector<double> LogMeasureValues(const fit::AgreementMeasures& m) {
  return {m.residual_sum_of_squares, m.linear_correlation};
}

// The views point into `r` for their measures, so `r` must outlive them and its models must not be
// replaced meanwhile. A model without a fit gets no entry, so an index does not identify a kind.
std::vector<ModelView> ModelsOf(const RunResults& r) {
  std::vector<ModelView> models;
  if (r.power) {
    const PowerModel& p = *r.power;
    models.push_back({ModelKind::kPower,
                      "Q = a*(H-b)^m",
                      {{Parameter::kB, p.b}, {Parameter::kA, p.a}, {Parameter::kM, p.m}},
                      &p.on_q,
                      &p.on_log_q});
  }
  if (r.quadratic) {
    const QuadraticModel& m = *r.quadratic;
    models.push_back({ModelKind::kQuadratic,
                      "Q = a0 + a1*H + a2*H^2",
                      {{Parameter::kA0, m.a0}, {Parameter::kA1, m.a1}, {Parameter::kA2, m.a2}},
                      &m.on_q,
                      nullptr});
  }
  return models;
}

std::size_t TableModelCount(const std::vector<TableRow>& table) {
  // The first row speaks for the whole table, so an empty one has to be answered before it is
  // read.
  if (table.empty()) return 0;
  return (table[0].power ? 1 : 0) + (table[0].quadratic ? 1 : 0) + (table[0].segmented ? 1 : 0) +
         (table[0].stage_error ? 1 : 0);
}

}  // namespace plot
