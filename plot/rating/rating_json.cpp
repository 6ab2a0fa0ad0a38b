/*
 * Turns a RatingFile into indented JSON text in one walk from the outermost object down.
 * RatingJson drives a Writer, which holds the text so far and the little state needed to place
 * commas, line ends and indents, and hands the same Writer to helpers for the nested parts. Calls
 * have to come in the order of the text: a key, then exactly one value, and for each Open a Close
 * with the matching bracket. Writer checks none of this, so a call out of place gives malformed
 * JSON without an error.
 */
#include <cmath>
#include <string>
#include <string_view>

#include "plot/base/output_text.h"
#include "plot/rating/rating_file.h"

namespace plot {

namespace {

// The file is written for people to read too: two spaces a level, a member
// a line, the short arrays of the matrices on one line.
class Writer {
 public:
  // Moves the text out, so the writer is spent afterwards.
  std::string Take() { return std::move(out_); }

  void Open(char bracket) {
    // Runs before depth_ grows, so the bracket is placed as an item of the enclosing level.
    Item();
    out_ += bracket;
    first_ = true;
    ++depth_;
  }
  void Close(char bracket) {
    --depth_;
    // first_ still true means nothing was written inside, and an empty array stays "[]" on one
    // line. Clearing it below tells the enclosing level that it has an item, so the next one gets
    // its comma.
    if (!first_) NewLine();
    out_ += bracket;
    first_ = false;
  }
  void Key(std::string_view name) {
    Item();
    out_ += '"';
    // Goes in unescaped, so a name must need no escaping; the ones used here are plain literals.
    out_ += name;
    out_ += "\": ";
    keyed_ = true;
  }
  void Number(double value) {
    Item();
    // JSON has no NaN or infinity, so either becomes null, as a sigma without degrees of freedom
    // does.
    if (std::isfinite(value)) {
      AppendShortestText(out_, value);
    } else {
      out_ += "null";
    }
  }
  void Count(std::size_t value) {
    Item();
    out_ += std::to_string(value);
  }
  void Text(std::string_view text) {
    Item();
    out_ += JsonString(text);
  }
  void TextOrNull(std::string_view text) {
    if (text.empty()) {
      Item();
      out_ += "null";
    } else {
      Text(text);
    }
  }
  void Bool(bool value) {
    Item();
    out_ += value ? "true" : "false";
  }
  // [1, 2] on the line it starts.
  void Numbers(const std::vector<double>& values) {
    // One Item for the whole array: the elements set their own separators and leave depth_ and
    // first_ alone.
    Item();
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out_ += ", ";
      if (std::isfinite(values[i])) {
        AppendShortestText(out_, values[i]);
      } else {
        out_ += "null";
      }
    }
    out_ += ']';
  }
  // "name": value, for each kind of value.
  void Number(std::string_view name, double value) {
    Key(name);
    Number(value);
  }
  void Count(std::string_view name, std::size_t value) {
    Key(name);
    Count(value);
  }
  void Text(std::string_view name, std::string_view text) {
    Key(name);
    Text(text);
  }
  void TextOrNull(std::string_view name, std::string_view text) {
    Key(name);
    TextOrNull(text);
  }
  void Bool(std::string_view name, bool value) {
    Key(name);
    Bool(value);
  }
  void Matrix(const std::vector<std::vector<double>>& rows) {
    Open('[');
    for (const std::vector<double>& row : rows) Numbers(row);
    Close(']');
  }

 private:
  // The comma and line end before an element or member; none after a key.
  void Item() {
    // A value stays on the line of its key. Open('{'), Count("n", 3), Close('}') gives "{", then
    // "n": 3 indented by two spaces, then "}"; a comma would follow the 3 only with a second
    // member.
    if (keyed_) {
      keyed_ = false;
      return;
    }
    // The outermost value starts the text, with no line end before it.
    if (depth_ == 0) return;
    if (!first_) out_ += ',';
    NewLine();
    first_ = false;
  }
  void NewLine() {
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(depth_), ' ');
  }
  std::string out_;
  int depth_ = 0;
  bool first_ = true;
  bool keyed_ = false;
};

// The names in `of` label the rows and columns of the matrix in the same order; that the sizes
// agree is left to whoever filled them.
void CovarianceMember(Writer& w, const std::vector<std::string>& of, const std::vector<std::vector<double>>& matrix) {
  w.Key("covariance");
  w.Open('{');
  w.Key("of");
  w.Open('[');
  for (const std::string& name : of) w.Text(name);
  w.Close(']');
  w.Key("matrix");
  w.Matrix(matrix);
  w.Close('}');
}

void DesignMember(Writer& w, const RatingDesign& design) {
  w.Key("design");
  w.Open('{');
  w.Count("n", design.n);
  w.Key("mean");
  w.Numbers(design.mean);
  w.Key("inverse");
  w.Matrix(design.inverse);
  w.Close('}');
}

void SegmentedMember(Writer& w, const RatingSegmentedFit& fit) {
  w.Key("segmented");
  w.Open('{');
  w.Key("breakpoints");
  w.Open('[');
  for (const RatingBreakpoint& x : fit.breakpoints) {
    w.Open('{');
    w.Number("value", x.value);
    w.Number("lower", x.lower);
    w.Number("upper", x.upper);
    w.Bool("lower_open", x.lower_open);
    w.Bool("upper_open", x.upper_open);
    w.Close('}');
  }
  w.Close(']');
  w.Key("changes");
  w.Numbers(fit.changes);
  CovarianceMember(w, fit.covariance_of, fit.covariance);
  // The member is written in both cases here, while SegmentMember leaves it out when a segment has
  // no design.
  if (fit.has_design) {
    DesignMember(w, fit.design);
  } else {
    w.Key("design");
    w.TextOrNull("");
  }
  w.Close('}');
}

void SegmentMember(Writer& w, const RatingSegment& s) {
  w.Open('{');
  w.Number("stage_from", s.stage_from);
  w.Number("stage_to", s.stage_to);
  w.Key("model");
  w.Open('{');
  w.Text("kind", s.model);
  w.Number("a", s.a);
  w.Number("b", s.b);
  w.Number("m", s.m);
  w.Bool("b_estimated", s.b_estimated);
  w.Close('}');
  w.Key("error_model");
  w.Open('{');
  w.Text("kind", s.error_model);
  // The kind decides which members follow: the stage error has no single sigma, so that member is
  // absent, not null.
  if (s.error_model == "log_normal_stage") {
    w.Number("centre", s.centre);
    w.Number("eta0", s.eta0);
    w.Number("eta1", s.eta1);
  } else {
    w.Number("sigma", s.sigma);
  }
  w.Number("degrees_of_freedom", s.degrees_of_freedom);
  w.Number("t95", s.t95);
  w.Close('}');
  CovarianceMember(w, s.covariance_of, s.covariance);
  if (s.has_design) DesignMember(w, s.design);
  w.Close('}');
}

}  // namespace

std::string RatingJson(const RatingFile& r) {
  Writer w;
  w.Open('{');
  w.Text("kind", "rating");
  w.Count("version", static_cast<std::size_t>(r.version));
  w.Key("program");
  w.Open('{');
  w.Text("name", "qhfit-plot");
  w.Text("version", r.program_version);
  w.Close('}');
  w.Key("source");
  w.Open('{');
  w.Text("file", r.source_file);
  w.Text("sha256", r.source_sha256);
  w.Text("title", r.title);
  w.Text("h_unit", r.h_unit);
  w.Text("q_unit", r.q_unit);
  w.Count("gaugings", r.gaugings);
  w.Close('}');
  w.Key("periods");
  w.Open('[');
  for (const RatingPeriod& period : r.periods) {
    w.Open('{');
    w.TextOrNull("from", period.from);
    w.TextOrNull("to", period.to);
    // Both validity members or neither: their presence is what says that the rating was made for a
    // span, even with an open side.
    if (period.has_validity) {
      w.TextOrNull("valid_from", period.valid_from);
      w.TextOrNull("valid_to", period.valid_to);
    }
    w.Count("gaugings", period.gaugings);
    w.Key("segments");
    w.Open('[');
    for (const RatingSegment& segment : period.segments) SegmentMember(w, segment);
    w.Close(']');
    if (period.segmented) SegmentedMember(w, *period.segmented);
    w.Close('}');
  }
  w.Close(']');
  w.Close('}');
  std::string text = w.Take();
  text += '\n';
  return text;
}

}  // namespace plot
