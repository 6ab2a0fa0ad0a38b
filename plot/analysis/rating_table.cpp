/*
 * Turns a list of stages into table rows by evaluating each fitted model that the caller supplies
 * at each stage. RatingTable walks the stages in order and hands each to one row helper a model,
 * which pairs the fitted discharge with its band. A model whose pointer is null leaves its
 * optional column unset. Nothing is shared between rows, so each depends only on its stage and the
 * models.
 */
#include "plot/analysis/rating_table.h"

#include <algorithm>

#include "plot/analysis/prediction_band.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

RatingQ PowerRow(const TableModels& m, double h) {
  // Written as a negated > so that a NaN stage or b also ends here, before the power law is
  // evaluated.
  if (!(h > m.power->b)) return {kNaN, kNaN, kNaN, RatingNote::kAtOrBelowB};
  RatingQ row{PowerQ(*m.power, h), kNaN, kNaN, RatingNote::kNone};
  // Without an uncertainty the limits stay NaN while q is still given.
  if (m.power_uncertainty) {
    const Band band = PowerBand(*m.power_uncertainty, h, row.q);
    row.lower = band.lower;
    row.upper = band.upper;
  }
  return row;
}

RatingQ QuadraticRow(const TableModels& m, double h) {
  RatingQ row{QuadraticQ(*m.quadratic, h), kNaN, kNaN, RatingNote::kNone};
  // The negative q stays in the row; the note only marks it.
  if (row.q < 0.0) row.note = RatingNote::kNegative;
  if (m.quadratic_uncertainty) {
    const Band band = QuadraticBand(*m.quadratic_uncertainty, h, row.q);
    row.lower = band.lower;
    row.upper = band.upper;
  }
  return row;
}

RatingQ SegmentedRow(const SegmentedPower& fit, double h) {
  if (!(h > fit.b.value)) return {kNaN, kNaN, kNaN, RatingNote::kAtOrBelowB};
  RatingQ row{SegmentedQ(fit, h), kNaN, kNaN, RatingNote::kNone};
  const Band band = SegmentedBand(fit, h, row.q);
  row.lower = band.lower;
  row.upper = band.upper;
  return row;
}

// The band with sigma at the row's own stage.
RatingQ StageErrorRow(const StagePower& fit, double h) {
  if (!(h > fit.b)) return {kNaN, kNaN, kNaN, RatingNote::kAtOrBelowB};
  const Band band = StagePowerBand(fit, h);
  return {StagePowerQ(fit, h), band.lower, band.upper, RatingNote::kNone};
}

// A value for which DecimalPlaces gives nothing counts as 10, the cap in StageDecimals.
int DecimalsOf(double value) { return DecimalPlaces(value).value_or(10); }

}  // namespace

std::vector<TableRow> RatingTable(const std::vector<TableStage>& stages, const TableModels& models) {
  std::vector<TableRow> rows;
  rows.reserve(stages.size());
  for (const TableStage& stage : stages) {
    TableRow row;
    row.h = stage.h;
    row.extrapolated = stage.extrapolated;
    if (models.power) row.power = PowerRow(models, stage.h);
    // Comes after the fitted power row and replaces it if both are set.
    if (models.power_without_b) row.power = RatingQ{kNaN, kNaN, kNaN, RatingNote::kNoB};
    if (models.quadratic) row.quadratic = QuadraticRow(models, stage.h);
    if (models.segmented) row.segmented = SegmentedRow(*models.segmented, stage.h);
    if (models.stage_power) row.stage_error = StageErrorRow(*models.stage_power, stage.h);
    rows.push_back(row);
  }
  return rows;
}

int StageDecimals(double step, double h_min, double h_max) {
  return std::min(10, std::max({DecimalsOf(step), DecimalsOf(h_min), DecimalsOf(h_max)}));
}

}  // namespace plot
