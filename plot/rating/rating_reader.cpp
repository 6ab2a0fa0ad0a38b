/*
 * Turns the text of a saved rating into a RatingFile, or into a Failure with the line and the
 * reason of the first thing that does not fit. ReadRating parses the text into a tree of Values,
 * and RatingFileOf walks it downwards: periods, then their segments, then the joint fit where a
 * period has several. Each object is wrapped in a Reading, which notes the members taken by name,
 * while Schema turns members into C++ values. Done has to be the last call on a Reading, since it
 * refuses whatever has not been taken by then. Values that the file states twice are compared bit
 * for bit, not within a tolerance.
 */
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "plot/analysis/segmented_power.h"
#include "plot/base/output_text.h"
#include "plot/base/text_encoding.h"
#include "plot/rating/json_document.h"
#include "plot/rating/rating_file.h"

namespace plot {

namespace {

using json::TypeName;
using json::Value;

// The members of one object of the layout, each taken once by name; what
// is left over is a member the layout does not know.
class Reading {
 public:
  // Keeps a reference to the object, so the parsed tree must outlive the Reading. An empty path
  // stands for the root.
  Reading(const Value& object, std::string path) : object_(object), path_(std::move(path)) {}

  Failure Wrong(const Value& value, const std::string& name, const std::string& what) const {
    return Failure{value.line, Path(name) + " " + what};
  }
  // With the path "periods[0]" the name "from" gives "periods[0].from"; at the root it gives
  // "from" alone, without a leading dot.
  std::string Path(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }
  // Looks without taking: a member that was only asked for here still fails Done until Member has
  // taken it.
  bool Has(const std::string& name) const {
    return std::any_of(object_.members.begin(), object_.members.end(),
                       [&](const auto& member) { return member.name == name; });
  }

  // Hands out a pointer into the tree, not a copy. With `or_null` a null member comes back as a
  // pointer to a Value of type kNull, never as a null pointer, so the caller has to look at the
  // type or go through NumberOf.
  Expected<const Value*> Member(const std::string& name, Value::Type type, bool or_null = false) {
    for (const auto& [key, value] : object_.members) {
      if (key != name) continue;
      // Noted before the type is looked at. Taking the same member twice only lists its name
      // twice, which Done does not mind; SegmentOf relies on that for "kind".
      taken_.push_back(name);
      if (value.type == type || (or_null && value.type == Value::Type::kNull)) return &value;
      return Wrong(value, name,
                   std::string("needs ") + TypeName(type) + (or_null ? " or null" : "") + ", not " +
                       TypeName(value.type));
    }
    // A member that is not there has no line of its own, so the line of the object is given.
    return Failure{object_.line, (path_.empty() ? std::string("the rating") : path_) + " has no member " +
                                     Quoted(name)};
  }

  // After every member was taken: one the layout does not know fails.
  Expected<void> Done() const {
    for (const auto& [key, value] : object_.members) {
      if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) {
        return Failure{value.line, Path(key) + " is not a member of version 1 of the rating file"};
      }
    }
    return {};
  }

 private:
  const Value& object_;
  std::string path_;
  std::vector<std::string> taken_;
};

// The text back to the double whose shortest text it is: the correctly
// rounded reading that the writer's shortest text is defined against.
bool NumberOf(const Value& value, double* number) {
  // Null is the file's form of a value that is not there and becomes NaN. Where null is not
  // allowed, the caller has refused it by its type before this is reached.
  if (value.type == Value::Type::kNull) {
    *number = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const char* const first = value.text.data();
  const char* const last = first + value.text.size();
  const auto [end, error] = std::from_chars(first, last, *number);
  // Both tests are needed: a number too large for a double, such as 1e999, sets the error, while
  // text left over after a number shows only in `end`.
  return error == std::errc() && end == last;
}

// Holds no state. The methods that are given a Reading take their member through it, so the member
// counts as known to Done.
struct Schema {
  Expected<double> Number(Reading& reading, const std::string& name, bool or_null = false) {
    Expected<const Value*> value = reading.Member(name, Value::Type::kNumber, or_null);
    if (!value) return std::move(value).failure();
    double number = 0.0;
    if (!NumberOf(**value, &number)) return reading.Wrong(**value, name, "is out of range");
    return number;
  }

  // Reads the digits straight into an unsigned integer, not by way of a double, so large counts
  // stay exact. "-1" fails at once, "12.0" and "1e3" stop at the point or the "e" and fail the
  // test on `end`, and a value beyond std::size_t fails as out of range.
  Expected<std::size_t> Count(Reading& reading, const std::string& name) {
    Expected<const Value*> value = reading.Member(name, Value::Type::kNumber);
    if (!value) return std::move(value).failure();
    const std::string& text = (*value)->text;
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size()) {
      return reading.Wrong(**value, name, "needs a whole number, not " + text);
    }
    return count;
  }

  // With `or_null` a null passes as the text its Value holds; the result has no separate mark for
  // it.
  Expected<std::string> Text(Reading& reading, const std::string& name, bool or_null = false) {
    Expected<const Value*> value = reading.Member(name, Value::Type::kString, or_null);
    if (!value) return std::move(value).failure();
    return (*value)->text;
  }

  // Checks a fixed word, case and all, and gives no value back. `what` is the middle of the
  // message, as in: kind is "linear"; version 1 knows "power".
  Expected<void> Word(Reading& reading, const std::string& name, std::string_view word,
                      const std::string& what) {
    Expected<const Value*> value = reading.Member(name, Value::Type::kString);
    if (!value) return std::move(value).failure();
    if ((*value)->text != word) {
      return reading.Wrong(**value, name, "is " + Quoted((*value)->text) + "; " + what + " " + Quoted(word));
    }
    return {};
  }

  Expected<std::vector<double>> Numbers(const Value& array, const std::string& path, std::size_t size) {
    // The type is tested here because Matrix passes its rows on unchecked. The length must be
    // exact, as the loop below indexes by `size`.
    if (array.type != Value::Type::kArray || array.elements.size() != size) {
      return Failure{array.line, path + " needs an array of " + std::to_string(size) + " numbers"};
    }
    std::vector<double> numbers(size);
    for (std::size_t i = 0; i < size; ++i) {
      const Value& element = array.elements[i];
      // The type comes before NumberOf, which parses the text of whatever is not null and would
      // take the string "1.5" for a number.
      if ((element.type != Value::Type::kNumber && element.type != Value::Type::kNull) ||
          !NumberOf(element, &numbers[i])) {
        return Failure{element.line, path + "[" + std::to_string(i) + "] needs a number or null"};
      }
    }
    return numbers;
  }

  // Reads a square matrix: `size` rows, each held to `size` numbers by Numbers. An error names the
  // place, as in covariance.matrix[1][2], with both indices counted from 0.
  Expected<std::vector<std::vector<double>>> Matrix(Reading& reading, const std::string& name, std::size_t size) {
    Expected<const Value*> value = reading.Member(name, Value::Type::kArray);
    if (!value) return std::move(value).failure();
    const Value& rows = **value;
    if (rows.elements.size() != size) {
      return reading.Wrong(rows, name, "needs " + std::to_string(size) + " rows");
    }
    std::vector<std::vector<double>> matrix;
    for (std::size_t i = 0; i < size; ++i) {
      Expected<std::vector<double>> row =
          Numbers(rows.elements[i], reading.Path(name) + "[" + std::to_string(i) + "]", size);
      if (!row) return std::move(row).failure();
      matrix.push_back(std::move(*row));
    }
    return matrix;
  }
};

// Each step of reading the layout returns on the first failure.
#define QHFIT_TAKE(target, expression)                  \
  do {                                                  \
    auto taken_value = (expression);                    \
    if (!taken_value) return std::move(taken_value).failure(); \
    target = std::move(*taken_value);                   \
  } while (false)

// Like QHFIT_TAKE but without keeping the value: for steps that return none, and for a member that
// only has to be there with the right type.
#define QHFIT_CHECK(expression)                         \
  do {                                                  \
    auto checked = (expression);                        \
    if (!checked) return std::move(checked).failure();  \
  } while (false)

// The names "of" a covariance lists, in their order: `names` exactly.
Expected<std::vector<std::string>> NamesOf(Reading& reading, const std::vector<std::string>& names,
                                           const std::string& why) {
  const Value* of = nullptr;
  QHFIT_TAKE(of, reading.Member("of", Value::Type::kArray));
  // The lengths are compared first, so the loop never indexes past the end of the file's list.
  // Order counts: the same names in another order fail, because they label the rows and columns of
  // the matrix.
  bool as_written = of->elements.size() == names.size();
  for (std::size_t i = 0; as_written && i < names.size(); ++i) {
    as_written = of->elements[i].type == Value::Type::kString && of->elements[i].text == names[i];
  }
  if (!as_written) {
    std::string listed;
    // Builds the list up to its last name, as in ["ln_a", "m", and the message adds the closing
    // bracket.
    for (const std::string& name : names) listed += (listed.empty() ? "[" : ", ") + ("\"" + name + "\"");
    return reading.Wrong(*of, "of", "needs " + listed + "] " + why);
  }
  return names;
}

// `regressors` is one less than the number of coefficients, as both callers leave out the first
// one, the logarithm of a. With ln_a, m and b the mean has 2 numbers and the inverse is 2 by 2.
Expected<RatingDesign> DesignOf(const Value& object, const std::string& path, std::size_t regressors) {
  Schema schema;
  Reading d(object, path);
  RatingDesign design;
  QHFIT_TAKE(design.n, schema.Count(d, "n"));
  const Value* mean = nullptr;
  QHFIT_TAKE(mean, d.Member("mean", Value::Type::kArray));
  QHFIT_TAKE(design.mean, schema.Numbers(*mean, d.Path("mean"), regressors));
  QHFIT_TAKE(design.inverse, schema.Matrix(d, "inverse", regressors));
  QHFIT_CHECK(d.Done());
  return design;
}

// The order of the steps matters: the model gives b_estimated and the error model gives `stage`,
// and these two decide which names and what size the covariance must have.
Expected<RatingSegment> SegmentOf(const Value& object, const std::string& path) {
  Schema schema;
  Reading reading(object, path);
  RatingSegment s;
  QHFIT_TAKE(s.stage_from, schema.Number(reading, "stage_from"));
  QHFIT_TAKE(s.stage_to, schema.Number(reading, "stage_to"));
  const Value* model = nullptr;
  QHFIT_TAKE(model, reading.Member("model", Value::Type::kObject));
  {
    Reading m(*model, reading.Path("model"));
    QHFIT_CHECK(schema.Word(m, "kind", "power", "version 1 knows"));
    QHFIT_TAKE(s.a, schema.Number(m, "a"));
    QHFIT_TAKE(s.b, schema.Number(m, "b"));
    QHFIT_TAKE(s.m, schema.Number(m, "m"));
    const Value* estimated = nullptr;
    QHFIT_TAKE(estimated, m.Member("b_estimated", Value::Type::kBool));
    s.b_estimated = estimated->boolean;
    QHFIT_CHECK(m.Done());
  }
  const Value* error = nullptr;
  QHFIT_TAKE(error, reading.Member("error_model", Value::Type::kObject));
  bool stage = false;
  {
    Reading e(*error, reading.Path("error_model"));
    QHFIT_TAKE(s.error_model, schema.Text(e, "kind"));
    stage = s.error_model == "log_normal_stage";
    if (stage) {
      // The stage error has centre, eta0 and eta1 in place of one sigma, so sigma is set to NaN. A
      // "sigma" in such a file is not taken and fails at Done.
      s.sigma = std::numeric_limits<double>::quiet_NaN();
      QHFIT_TAKE(s.centre, schema.Number(e, "centre"));
      QHFIT_TAKE(s.eta0, schema.Number(e, "eta0"));
      QHFIT_TAKE(s.eta1, schema.Number(e, "eta1"));
    } else if (s.error_model == "log_normal") {
      QHFIT_TAKE(s.sigma, schema.Number(e, "sigma", true));
    } else {
      const Value* kind = nullptr;
      // Taken a second time only for its line, which the text read above no longer carries.
      QHFIT_TAKE(kind, e.Member("kind", Value::Type::kString));
      return e.Wrong(*kind, "kind", "is " + Quoted(s.error_model) + "; version 1 knows \"log_normal\" and "
                                    "\"log_normal_stage\"");
    }
    QHFIT_TAKE(s.degrees_of_freedom, schema.Number(e, "degrees_of_freedom"));
    QHFIT_TAKE(s.t95, schema.Number(e, "t95", true));
    QHFIT_CHECK(e.Done());
  }
  // Counts ln_a, m and, if estimated, b. The two eta of the stage error are left out, since this
  // number serves the design alone and not the covariance.
  const std::size_t parameters = s.b_estimated ? 3 : 2;
  const Value* covariance = nullptr;
  QHFIT_TAKE(covariance, reading.Member("covariance", Value::Type::kObject));
  {
    Reading c(*covariance, reading.Path("covariance"));
    // This order is the order of the matrix's rows and columns. With b estimated and the stage
    // error it is ln_a, m, b, eta0, eta1, and so a 5 by 5 matrix.
    std::vector<std::string> names = {"ln_a", "m"};
    if (s.b_estimated) names.emplace_back("b");
    if (stage) names.insert(names.end(), {"eta0", "eta1"});
    QHFIT_TAKE(s.covariance_of,
               NamesOf(c, names,
                       std::string("with b_estimated ") + (s.b_estimated ? "true" : "false") +
                           (stage ? " and the stage error" : "")));
    QHFIT_TAKE(s.covariance, schema.Matrix(c, "matrix", names.size()));
    QHFIT_CHECK(c.Done());
  }
  // Whether a segment needs its design is the period's to say.
  s.has_design = reading.Has("design");
  // Left out is allowed here, null is not: once the member is there it has to be an object.
  // PeriodOf decides whether its presence is right.
  if (s.has_design) {
    const Value* design = nullptr;
    QHFIT_TAKE(design, reading.Member("design", Value::Type::kObject));
    QHFIT_TAKE(s.design, DesignOf(*design, reading.Path("design"), parameters - 1));
  }
  QHFIT_CHECK(reading.Done());
  return s;
}

// Differs from == in two ways that matter: two NaN read from null are the same here, so segments
// without a sigma still agree, and 0.0 is not the same as -0.0.
bool SameBits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// The fit of several segments together, held to the segments it joins:
// every value the band reads once in the file, so that no two can differ.
Expected<RatingSegmentedFit> SegmentedOf(const Value& object, const std::string& path,
                                         const std::vector<RatingSegment>& segments) {
  Schema schema;
  Reading reading(object, path);
  RatingSegmentedFit fit;
  // Needs at least one segment, or this would wrap around and front() would have nothing to refer
  // to. PeriodOf calls only with two or more.
  const std::size_t breaks = segments.size() - 1;
  const RatingSegment& first = segments.front();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const RatingSegment& s = segments[i];
    const std::string where = "segments[" + std::to_string(i) + "]";
    if (s.error_model != "log_normal") {
      return Failure{object.line, where + ": version 1 has segments with the error \"log_normal\" alone"};
    }
    if (s.has_design) return Failure{object.line, where + ".design belongs to a period of one segment"};
    // The segments of one fit share b, the error and its degrees of freedom; a and m may differ.
    // Comparing each with the first is enough to make all of them agree.
    if (!SameBits(s.b, first.b) || s.b_estimated != first.b_estimated || !SameBits(s.sigma, first.sigma) ||
        !SameBits(s.degrees_of_freedom, first.degrees_of_freedom) || !SameBits(s.t95, first.t95)) {
      return Failure{object.line, where + " has another b or error than segments[0]; the segments are one fit"};
    }
  }
  const Value* breakpoints = nullptr;
  QHFIT_TAKE(breakpoints, reading.Member("breakpoints", Value::Type::kArray));
  if (breakpoints->elements.size() != breaks) {
    return reading.Wrong(*breakpoints, "breakpoints", "needs " + std::to_string(breaks) + " for " +
                                                          std::to_string(segments.size()) + " segments");
  }
  for (std::size_t j = 0; j < breaks; ++j) {
    const Value& element = breakpoints->elements[j];
    const std::string where = reading.Path("breakpoints") + "[" + std::to_string(j) + "]";
    if (element.type != Value::Type::kObject) return Failure{element.line, where + " needs an object"};
    Reading x(element, where);
    // The reference holds for this turn of the loop only; the next emplace_back may move the
    // breakpoints.
    RatingBreakpoint& read = fit.breakpoints.emplace_back();
    QHFIT_TAKE(read.value, schema.Number(x, "value"));
    QHFIT_TAKE(read.lower, schema.Number(x, "lower"));
    QHFIT_TAKE(read.upper, schema.Number(x, "upper"));
    const Value* open = nullptr;
    QHFIT_TAKE(open, x.Member("lower_open", Value::Type::kBool));
    read.lower_open = open->boolean;
    QHFIT_TAKE(open, x.Member("upper_open", Value::Type::kBool));
    read.upper_open = open->boolean;
    QHFIT_CHECK(x.Done());
    // Breakpoint j joins segments j and j+1: of three segments, breakpoints[1] has to be both the
    // end of segments[1] and the start of segments[2]. This leaves no gap or overlap between
    // neighbours.
    if (!SameBits(segments[j].stage_to, read.value) || !SameBits(segments[j + 1].stage_from, read.value)) {
      return Failure{element.line, where + ".value is not the stage_to of segments[" + std::to_string(j) +
                                       "] and the stage_from of segments[" + std::to_string(j + 1) + "]"};
    }
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // Written as a negation so that equal stages fail as well as falling ones. Together with the
    // matching breakpoints it makes the segments one rising chain.
    if (!(segments[i].stage_from < segments[i].stage_to)) {
      return Failure{object.line, "segments[" + std::to_string(i) + "] ends before it begins; the segments go "
                                  "from the lowest stage up"};
    }
  }
  const Value* changes = nullptr;
  QHFIT_TAKE(changes, reading.Member("changes", Value::Type::kArray));
  QHFIT_TAKE(fit.changes, schema.Numbers(*changes, reading.Path("changes"), breaks));
  for (std::size_t j = 0; j < breaks; ++j) {
    // m_{j+1} = m_j + d_j is how the fit forms each exponent.
    if (!SameBits(segments[j + 1].m, segments[j].m + fit.changes[j])) {
      return Failure{changes->line, reading.Path("changes") + "[" + std::to_string(j) + "] is not m of segments[" +
                                        std::to_string(j + 1) + "] less m of segments[" + std::to_string(j) + "]"};
    }
  }
  const Value* covariance = nullptr;
  QHFIT_TAKE(covariance, reading.Member("covariance", Value::Type::kObject));
  // Three segments with b estimated give ln_a_1, m_1, d_1, d_2, b, x_1, x_2: seven names and a 7
  // by 7 matrix. The d and the x need a loop each, since b stands between them.
  std::vector<std::string> names = {"ln_a_1", "m_1"};
  for (std::size_t j = 0; j < breaks; ++j) names.push_back("d_" + std::to_string(j + 1));
  if (first.b_estimated) names.emplace_back("b");
  for (std::size_t j = 0; j < breaks; ++j) names.push_back("x_" + std::to_string(j + 1));
  {
    Reading c(*covariance, reading.Path("covariance"));
    QHFIT_TAKE(fit.covariance_of,
               NamesOf(c, names,
                       "for " + std::to_string(segments.size()) + " segments with b_estimated " +
                           (first.b_estimated ? "true" : "false")));
    QHFIT_TAKE(fit.covariance, schema.Matrix(c, "matrix", names.size()));
    QHFIT_CHECK(c.Done());
  }
  const Value* design = nullptr;
  // The member has to be there, but may be null for a fit without a design; has_design then tells
  // the two apart.
  QHFIT_TAKE(design, reading.Member("design", Value::Type::kObject, true));
  fit.has_design = design->type == Value::Type::kObject;
  // The size counts every name but the first, the x of the breakpoints included: 6 for the seven
  // names of three segments with b estimated.
  if (fit.has_design) QHFIT_TAKE(fit.design, DesignOf(*design, reading.Path("design"), names.size() - 1));
  QHFIT_CHECK(reading.Done());
  return fit;
}

Expected<RatingPeriod> PeriodOf(const Value& object, const std::string& path) {
  Schema schema;
  Reading reading(object, path);
  RatingPeriod period;
  QHFIT_TAKE(period.from, schema.Text(reading, "from", true));
  QHFIT_TAKE(period.to, schema.Text(reading, "to", true));
  QHFIT_TAKE(period.gaugings, schema.Count(reading, "gaugings"));
  // One of the pair calls for the other: a file with "valid_from" alone fails for want of
  // "valid_to". Either may be null, and both may be left out.
  if (reading.Has("valid_from") || reading.Has("valid_to")) {
    period.has_validity = true;
    QHFIT_TAKE(period.valid_from, schema.Text(reading, "valid_from", true));
    QHFIT_TAKE(period.valid_to, schema.Text(reading, "valid_to", true));
  }
  const Value* segments = nullptr;
  QHFIT_TAKE(segments, reading.Member("segments", Value::Type::kArray));
  // Refused here, before anything is read from the list, because the code below uses the first
  // segment and the number of segments less one.
  if (segments->elements.empty()) return reading.Wrong(*segments, "segments", "holds no segment");
  if (segments->elements.size() > static_cast<std::size_t>(kMostSegments)) {
    return reading.Wrong(*segments, "segments", "holds " + std::to_string(segments->elements.size()) +
                                                    " segments; version 1 has at most " +
                                                    std::to_string(kMostSegments));
  }
  for (std::size_t i = 0; i < segments->elements.size(); ++i) {
    const Value& segment = segments->elements[i];
    const std::string where = reading.Path("segments") + "[" + std::to_string(i) + "]";
    if (segment.type != Value::Type::kObject) return Failure{segment.line, where + " needs an object"};
    RatingSegment read;
    QHFIT_TAKE(read, SegmentOf(segment, where));
    period.segments.push_back(std::move(read));
  }
  // Several segments need "segmented". With a single one the member is not taken, so a file that
  // has it anyway fails at Done.
  if (period.segments.size() > 1) {
    const Value* segmented = nullptr;
    QHFIT_TAKE(segmented, reading.Member("segmented", Value::Type::kObject));
    QHFIT_TAKE(period.segmented, SegmentedOf(*segmented, reading.Path("segmented"), period.segments));
  } else {
    const RatingSegment& s = period.segments.front();
    const bool stage = s.error_model == "log_normal_stage";
    const std::string where = reading.Path("segments") + "[0]";
    const int line = segments->elements.front().line;
    // A single segment with the plain error needs its design and one with the stage error must not
    // have it. SegmentOf accepts both, since it does not know how many segments the period has.
    if (stage && s.has_design) return Failure{line, where + ".design is not a member of a segment with the stage error"};
    if (!stage && !s.has_design) return Failure{line, where + " has no member \"design\""};
  }
  QHFIT_CHECK(reading.Done());
  return period;
}

Expected<RatingFile> RatingFileOf(const Value& root) {
  if (root.type != Value::Type::kObject) return Failure{root.line, "a rating is a JSON object"};
  Schema schema;
  Reading reading(root, "");
  RatingFile rating;
  // Kind and version come before everything else, so that a file of another sort or version is
  // told so, and not that some member is missing or unknown.
  QHFIT_CHECK(schema.Word(reading, "kind", "rating", "a rating file's kind is"));
  const Value* version = nullptr;
  QHFIT_TAKE(version, reading.Member("version", Value::Type::kNumber));
  // Compared as text, so the number has to be spelled just as std::to_string spells it; the same
  // value with a fraction or an exponent is refused.
  if (version->text != std::to_string(kRatingVersion)) {
    return Failure{version->line, "version " + version->text + " of the rating file is not known here; this "
                                  "qhfit-plot reads version " + std::to_string(kRatingVersion)};
  }
  const Value* program = nullptr;
  QHFIT_TAKE(program, reading.Member("program", Value::Type::kObject));
  {
    Reading p(*program, "program");
    // The name has to be a string but is not kept; taking it is what lets Done pass.
    QHFIT_CHECK(schema.Text(p, "name"));
    QHFIT_TAKE(rating.program_version, schema.Text(p, "version"));
    QHFIT_CHECK(p.Done());
  }
  const Value* source = nullptr;
  QHFIT_TAKE(source, reading.Member("source", Value::Type::kObject));
  {
    Reading s(*source, "source");
    QHFIT_TAKE(rating.source_file, schema.Text(s, "file"));
    QHFIT_TAKE(rating.source_sha256, schema.Text(s, "sha256"));
    QHFIT_TAKE(rating.title, schema.Text(s, "title"));
    QHFIT_TAKE(rating.h_unit, schema.Text(s, "h_unit"));
    QHFIT_TAKE(rating.q_unit, schema.Text(s, "q_unit"));
    QHFIT_TAKE(rating.gaugings, schema.Count(s, "gaugings"));
    QHFIT_CHECK(s.Done());
  }
  const Value* periods = nullptr;
  QHFIT_TAKE(periods, reading.Member("periods", Value::Type::kArray));
  // A rating that is returned has at least one period, and each period at least one segment.
  if (periods->elements.empty()) return reading.Wrong(*periods, "periods", "holds no period");
  for (std::size_t i = 0; i < periods->elements.size(); ++i) {
    const Value& period = periods->elements[i];
    const std::string where = "periods[" + std::to_string(i) + "]";
    if (period.type != Value::Type::kObject) return Failure{period.line, where + " needs an object"};
    RatingPeriod read;
    QHFIT_TAKE(read, PeriodOf(period, where));
    rating.periods.push_back(std::move(read));
  }
  QHFIT_CHECK(reading.Done());
  return rating;
}

#undef QHFIT_TAKE
#undef QHFIT_CHECK

}  // namespace

// `root` owns the tree until the return, so the pointers and references into it hold all through
// the reading. A parse failure is passed on unchanged, before any member is looked at.
Expected<RatingFile> ReadRating(std::string_view text) {
  Expected<Value> root = json::ParseJsonObject(text, "rating");
  if (!root) return std::move(root).failure();
  return RatingFileOf(*root);
}

}  // namespace plot
