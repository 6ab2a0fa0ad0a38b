/*
 * Writes a run as one JSON object on one line. Each value is first turned into finished JSON text
 * and collected with its key in a Members list, whose order is the order of output; JsonObject
 * then joins the list. A nested object is simply the text of an inner JsonObject call used as a
 * value. JsonSummary assembles the top level, and optional parts mostly show as keys that are
 * present or absent.
 */
#include <cmath>
#include <string>
#include <utility>

#include "plot/output_text.h"
#include "plot/summary_formats.h"
#include "plot/summary_uncertainty.h"
#include "plot/summary_view.h"

namespace plot {

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Keys are paired with the figures of MeasureValues by position, so a change of order there must
// be made here too.
const char* const kMeasureNames[kMeasureCount] = {"residual_sum_of_squares", "linear_correlation",
                                                  "special_correlation", "variation_coefficient"};

// JSON has no NaN or infinity.
std::string JsonNumber(double value) { return std::isfinite(value) ? ShortestText(value) : "null"; }

// {"k":v,...} from keys and already formatted values.
std::string JsonObject(const Members& members) {
  // Keys are escaped here but values are inserted as they are, so a plain string passed as a value
  // would break the output. Repeated keys are not caught, and an empty list gives "{}".
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Appended piece by piece: GCC 12 takes the concatenation for an overflow.
    if (i) text += ',';
    text += JsonString(members[i].first);
    text += ':';
    text += members[i].second;
  }
  return text + "}";
}

std::string JsonMeasures(const fit::AgreementMeasures& measures) {
  Members members;
  const std::vector<double> values = MeasureValues(measures);
  for (std::size_t i = 0; i < values.size(); ++i) members.emplace_back(kMeasureNames[i], JsonNumber(values[i]));
  return JsonObject(members);
}

std::string JsonBool(bool value) { return value ? "true" : "false"; }

// The note key appears only when there is a note, while the three figures are written in either
// case, as null when not finite.
void AddRatingQ(Members& cells, const std::string& name, const RatingQ& q) {
  cells.emplace_back("q_" + name, JsonNumber(q.q));
  cells.emplace_back("q_" + name + "_lower", JsonNumber(q.lower));
  cells.emplace_back("q_" + name + "_upper", JsonNumber(q.upper));
  if (q.note != RatingNote::kNone) cells.emplace_back("q_" + name + "_note", JsonString(RatingNoteName(q.note)));
}

// A model missing from a row leaves out its keys altogether, where the CSV table would keep an
// empty field. An empty table gives "[]".
std::string JsonTable(const std::vector<TableRow>& table) {
  std::string rows = "[";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TableRow& row = table[i];
    Members cells = {{"h", JsonNumber(row.h)}, {"extrapolated", JsonBool(row.extrapolated)}};
    if (row.power) AddRatingQ(cells, "power", *row.power);
    if (row.quadratic) AddRatingQ(cells, "quadratic", *row.quadratic);
    if (i) rows += ',';
    rows += JsonObject(cells);
  }
  return rows + "]";
}

// The estimate's value is left out because JsonSummary already writes the parameters beside the
// uncertainty object.
std::string JsonEstimate(const Estimate& e) {
  return JsonObject({{"se", JsonNumber(e.se)}, {"lower", JsonNumber(e.lower)}, {"upper", JsonNumber(e.upper)}});
}

// {"degrees_of_freedom":..,"t95":..,"sigma":..,"ln_a":{se,lower,upper},...}
std::string JsonUncertainty(double dof, double t95, double sigma, const std::vector<UncertaintyView>& views) {
  Members members = {{"degrees_of_freedom", JsonNumber(dof)}, {"t95", JsonNumber(t95)}, {"sigma", JsonNumber(sigma)}};
  for (const UncertaintyView& view : views) {
    // b is passed over here because JsonOffset reports its error and interval under "b_estimate".
    if (std::string(view.name) != "b") members.emplace_back(view.name, JsonEstimate(view.estimate));
  }
  return JsonObject(members);
}

// --b auto: the state, and with b^ its standard error and profile interval.
std::string JsonOffset(const RunResults& r) {
  // Reads r.offset without a test, so callers must know that it is set.
  Members members = {{"state", JsonString(OffsetStateName(r))}};
  // Any state but an estimated b ends here with a message and no figures.
  if (r.offset->state != OffsetState::kEstimated) {
    members.emplace_back("message", JsonString(OffsetStateText(r.offset->state)));
    return JsonObject(members);
  }
  // Takes only the entry named b from the power model's list. If there is none, the three keys are
  // absent, but the two flags below are still written.
  for (const UncertaintyView& view : PowerUncertainties(r)) {
    if (std::string(view.name) != "b") continue;
    members.emplace_back("se", JsonNumber(view.estimate.se));
    members.emplace_back("lower", JsonNumber(view.estimate.lower));
    members.emplace_back("upper", JsonNumber(view.estimate.upper));
  }
  members.emplace_back("lower_unbounded", JsonBool(r.offset->lower_unbounded));
  members.emplace_back("upper_at_smallest_stage", JsonBool(r.offset->upper_at_smallest_stage));
  return JsonObject(members);
}

}  // namespace

std::string JsonSummary(const RunResults& r) {
  const Gaugings& g = *r.gaugings;
  const Range h = RangeOf(g.h);
  const Range q = RangeOf(g.q);
  Members members = {
      {"file", JsonString(r.file)},     {"title", JsonString(g.title)},    {"h_unit", JsonString(g.h_unit)},
      {"q_unit", JsonString(g.q_unit)}, {"n", std::to_string(g.h.size())}, {"h_min", JsonNumber(h.min)},
      {"h_max", JsonNumber(h.max)},     {"q_min", JsonNumber(q.min)},      {"q_max", JsonNumber(q.max)},
  };
  // A power model that was asked for but has no fit keeps its key, with b as null and the reason
  // inside "b_estimate". This path needs r.offset to be set.
  if (r.power_asked && !r.power) {
    // b not determined: the power model's key says so instead of its figures.
    members.emplace_back("power", JsonObject({{"b", "null"}, {"b_estimate", JsonOffset(r)}}));
  }
  for (const ModelView& model : ModelsOf(r)) {
    Members fields;
    for (const auto& [name, value] : model.parameters) fields.emplace_back(name, JsonNumber(value));
    // As in the text summary, any model that is not the power model is taken for the quadratic
    // when its uncertainty is looked up.
    const bool power = std::string(model.name) == "power";
    if (power && r.offset) fields.emplace_back("b_estimate", JsonOffset(r));
    if (power && r.power_uncertainty) {
      const PowerUncertainty& u = *r.power_uncertainty;
      fields.emplace_back("uncertainty", JsonUncertainty(u.degrees_of_freedom, u.t95, u.sigma, PowerUncertainties(r)));
    }
    if (!power && r.quadratic_uncertainty) {
      const QuadraticUncertainty& u = *r.quadratic_uncertainty;
      fields.emplace_back("uncertainty",
                          JsonUncertainty(u.degrees_of_freedom, u.t95, u.sigma, QuadraticUncertainties(r)));
    }
    fields.emplace_back("measures", JsonMeasures(*model.on_q));
    if (model.on_log_q) fields.emplace_back("log_line_measures", JsonMeasures(*model.on_log_q));
    members.emplace_back(model.name, JsonObject(fields));
  }
  std::string warnings = "[";
  // The key is written even without warnings, as an empty array, so a reader need not test for it.
  for (std::size_t i = 0; i < r.warnings.size(); ++i) warnings += (i ? "," : "") + JsonString(r.warnings[i]);
  members.emplace_back("warnings", warnings + "]");
  // The step and the table appear together or not at all; a step whose table has no rows still
  // gives both keys.
  if (r.table_step) {
    members.emplace_back("table_step", JsonNumber(*r.table_step));
    members.emplace_back("table", JsonTable(r.table));
  }
  // The newline closes the object's line, so the output of several runs can be joined with one
  // object to a line.
  return JsonObject(members) + "\n";
}

}  // namespace plot
