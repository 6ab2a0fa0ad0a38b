/*
 * Settles which power curve holds the single place in the picture. One test on segments decides
 * both whether the stage error's curve is drawn and whether a note explains its absence, so the
 * two never hold together.
 */
#include "plot/picture/svg_stage_error.h"

#include <algorithm>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/model_choice.h"
#include "plot/base/output_text.h"

namespace plot::svg {

namespace {

bool SegmentsDrawn(const RunResults& r) { return r.segmented && r.segmented->segments > 1 && r.segmented_equation; }

}  // namespace

bool StageErrorDrawn(const RunResults& r) {
  return r.power.fitted() && r.stage_power && r.stage_error_equation && !SegmentsDrawn(r);
}

std::optional<std::string> StageErrorNotDrawn(const RunResults& r) {
  // Without a fitted stage error there is nothing to explain, so no note is given.
  if (!r.power.fitted() || !r.stage_power || !SegmentsDrawn(r)) return std::nullopt;
  return std::string(CandidateName(CandidateModel::kPowerStageError)) + ": not drawn beside the law in segments";
}

void AddStageSigmaLine(std::vector<LegendEntry>& entries, const RunResults& r) {
  if (!StageErrorDrawn(r)) return;
  const std::string name = std::string(CandidateName(CandidateModel::kPowerStageError)) + ": ";
  // The colon in the prefix keeps a longer name with the same beginning from matching.
  const auto curve = std::find_if(entries.begin(), entries.end(), [&](const LegendEntry& e) {
    return e.key == LegendKey::kLine && e.xml.starts_with(name);
  });
  if (curve == entries.end()) return;
  // The colour is read before the insertion, which invalidates the iterator.
  entries.insert(curve + 1, {LegendKey::kContinued, curve->colour,
                             XmlText(StageSigmaText(*r.stage_error_equation) + ", the sd of ln Q at each stage")});
}

}  // namespace plot::svg
