/*
 * Fits small sets of gaugings, turns the results into a rating file's text, reads that text back
 * and checks that nothing changed on the way. Gaugings are put into a run, Analyse fits them,
 * RatingOf picks what the file keeps, and RatingJson and ReadRating are the two directions of the
 * text. Doubles are compared bit by bit, because a rating applied from the file has to give the
 * same numbers as the run's own table. The refusal tests start from a good text and change one
 * spot, so that the expected reason, and in the version-one test the line as well, belongs to that
 * spot.
 */
#include "plot/rating/rating_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "plot/analysis/run_analysis.h"
#include "plot/rating/rating_apply.h"

namespace plot {
namespace {

// Keeps a run's inputs beside its results, because Analyse makes `results` point at `gaugings` and
// `read` of the same object. A copy or a move after Analyse would leave the new object's pointers
// aimed at the old one, so the tests make it in place and pass it by reference.
struct Analysed {
  Gaugings gaugings;
  ReadReport read;
  RunResults results;
};

// Fits either the power model or the quadratic, and estimates b when none is given: nullopt sets
// b_auto, 0.3 sets b and clears it. These four settings overwrite what the caller put into
// `options`; the table range, the segments and the stage error pass through. The gaugings must be
// in `run` before the call. It returns void because gtest's ASSERT_TRUE does.
void Analyse(Analysed& run, std::optional<double> b, bool quadratic_only = false, AnalysisOptions options = {}) {
  options.power = !quadratic_only;
  options.quadratic = quadratic_only;
  options.b = b;
  options.b_auto = !b;
  run.results.file = "station.txt";
  run.results.gaugings = &run.gaugings;
  run.results.read = &run.read;
  RunProblem problem;
  ASSERT_TRUE(AnalyseRun(options, run.gaugings, run.results, problem)) << problem.reason;
}

// The title holds quotation marks and a letter outside ASCII, so each file made from these
// gaugings also tests how the JSON text escapes and restores them.
Gaugings GaugingsOf(std::vector<double> h, std::vector<double> q) {
  Gaugings g;
  g.title = "Wisła \"Warszawa\"";
  g.h_unit = "m";
  g.q_unit = "m3/s";
  g.h.assign(h.begin(), h.end());
  g.q.assign(q.begin(), q.end());
  return g;
}

// The same bits, or both NaN: null in the file stands for a value the fit
// does not have.
void ExpectSame(double written, double read, const std::string& what) {
  if (std::isnan(written)) {
    EXPECT_TRUE(std::isnan(read)) << what;
  } else {
    // Comparing the bits is stricter than ==, which takes 0.0 and -0.0 as equal. It also allows no
    // tolerance: a number written with one digit too few fails here.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(written), std::bit_cast<std::uint64_t>(read)) << what;
  }
}

void ExpectSameMatrix(const std::vector<std::vector<double>>& written, const std::vector<std::vector<double>>& read,
                      const std::string& what) {
  // The sizes are asserted before the elements are read, since a shorter matrix would otherwise be
  // indexed past its end.
  ASSERT_EQ(written.size(), read.size()) << what;
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_EQ(written[i].size(), read[i].size()) << what;
    for (std::size_t j = 0; j < written[i].size(); ++j) ExpectSame(written[i][j], read[i][j], what);
  }
}

TEST(RatingFileTest, ReadsBackEveryBitOfSeveralFits) {
  struct Case {
    const char* name;
    std::vector<double> h, q;
    std::optional<double> b;
    bool dated;
  };
  // The cases differ in what the file must carry: b given or estimated, dates or none, stages far
  // from zero where few digits are left for the differences, and a fit with nothing left to
  // estimate its error from.
  const Case cases[] = {
      {"b given", {0.65, 0.8, 1.1, 1.5, 2.2, 3.0}, {4.46, 6.1, 11.3, 19.7, 41.0, 74.9}, 0.3, false},
      {"b estimated", {0.65, 0.8, 1.1, 1.5, 2.2, 3.0, 3.4}, {4.46, 6.1, 11.3, 19.7, 41.0, 74.9, 90.2}, std::nullopt,
       true},
      {"high datum", {312.41, 312.57, 312.9, 313.36, 314.02}, {1.37, 2.9, 7.1, 15.8, 33.3}, 312.0, true},
      // Two gaugings leave no degrees of freedom: sigma and the matrices null.
      {"no degrees of freedom", {1.0, 2.0}, {3.0, 9.0}, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analysed run;
    run.gaugings = GaugingsOf(c.h, c.q);
    if (c.dated) {
      // The dates are set by hand because the gaugings are not read from a text here. They decide
      // whether the period gets a `from`, which is checked below in both directions.
      run.read.date_column = 0;
      run.read.first_date = 16'000'000;
      run.read.last_date = 27'000'000;
    }
    Analyse(run, c.b);
    const Expected<RatingFile> made = RatingOf(run.results, std::string(64, 'f'), "9.8.7");
    ASSERT_TRUE(made) << made.failure().reason;
    const std::string text = RatingJson(*made);
    const Expected<RatingFile> read = ReadRating(text);
    ASSERT_TRUE(read) << read.failure().line << ": " << read.failure().reason << "\n" << text;
    // Written again, the text is the same: every text and count came back too.
    EXPECT_EQ(RatingJson(*read), text);
    // These cases ask for no segments, so the fit is expected whole in the first segment of the
    // first period.
    const RatingSegment& w = made->periods[0].segments[0];
    const RatingSegment& r = read->periods[0].segments[0];
    // b_estimated has to say how the fit was made, not what b came out as: it is true just where
    // the case gives no b.
    EXPECT_EQ(r.b_estimated, !c.b);
    EXPECT_EQ(made->periods[0].from.empty(), !c.dated);
    const std::pair<double, double> numbers[] = {{w.stage_from, r.stage_from}, {w.stage_to, r.stage_to},
                                                 {w.a, r.a},
                                                 {w.b, r.b},
                                                 {w.m, r.m},
                                                 {w.sigma, r.sigma},
                                                 {w.degrees_of_freedom, r.degrees_of_freedom},
                                                 {w.t95, r.t95}};
    for (const auto& [written, back] : numbers) ExpectSame(written, back, text);
    ExpectSameMatrix(w.covariance, r.covariance, "covariance");
    ExpectSameMatrix(w.design.inverse, r.design.inverse, "inverse");
    // The mean is a single vector. The braces make it a matrix of one row, so that the same
    // comparison checks its length and its elements.
    ExpectSameMatrix({w.design.mean}, {r.design.mean}, "mean");
    // The run's own bits, not only the file's: a, m and b as fitted.
    ExpectSame(run.results.power->a, r.a, "a");
    ExpectSame(run.results.power->b, r.b, "b");
    ExpectSame(run.results.power->m, r.m, "m");
  }
}

// Gaugings of two controls, Q ~ (H - 0.4)^1.6 bending to a steeper law
// above 2.2 m, with a scatter that grows with stage: each model the file
// keeps has a fit here.
Gaugings TwoControls() {
  std::vector<double> h, q;
  for (int i = 0; i < 24; ++i) {
    // Twenty-four stages from 0.6 to 3.59 m: 13 fall below 2.2 and 11 above, which leaves points
    // on both sides of the bend.
    const double stage = 0.6 + 0.13 * i;
    // The upper law is scaled to meet the lower one at 2.2 m: there (2.2 - 0.4) / 1.8 is 1, and
    // both give 9 * 1.8^1.6. Without that factor the discharge would jump at the bend, not just
    // steepen.
    const double law = stage < 2.2 ? 9.0 * std::pow(stage - 0.4, 1.6)
                                   : 9.0 * std::pow(1.8, 1.6) * std::pow((stage - 0.4) / 1.8, 2.3);
    h.push_back(stage);
    // The scatter is fixed, so each run sees the same data. (i * 7) % 5 - 2 goes through -2, 0, 2,
    // -1, 1 and starts again; halved, it stays within -1 and 1. At i = 0 the stage is 0.6 and the
    // factor is 1 - 0.016 = 0.984, while near 3.6 m the scatter reaches about 4.6 %.
    q.push_back(law * (1.0 + (0.01 + 0.01 * stage) * ((i * 7) % 5 - 2) / 2.0));
  }
  return GaugingsOf(h, q);
}

// Fit, write, read, apply: every stage of the run's rating table, from below
// b to above the gaugings, gets the bits and the note of the table's column
// of the model the file keeps, and the file reads back to its own text.
TEST(RatingFileTest, AppliedAfterReadingGivesTheRatingTablesBits) {
  struct Case {
    const char* name;
    std::optional<double> b;
    int segments;
    bool stage_error;
  };
  const Case cases[] = {
      {"power, b given", 0.3, 1, false},         {"power, b estimated", std::nullopt, 1, false},
      {"two segments, b estimated", std::nullopt, 2, false}, {"three segments, b given", 0.3, 3, false},
      {"stage error, b given", 0.3, 1, true},    {"stage error, b estimated", std::nullopt, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analysed run;
    run.gaugings = TwoControls();
    AnalysisOptions options;
    // From -0.5 to 5.0 the table passes b, the gap between b and the first gauging at 0.6, the
    // gauged range and the stages above 3.59. The count of flags at the end of the loop depends on
    // all of these being reached.
    options.table_step = 0.05;
    options.table_from = -0.5;
    options.table_to = 5.0;
    options.segments = c.segments;
    options.stage_error = c.stage_error;
    Analyse(run, c.b, false, options);
    const Expected<RatingFile> made = RatingOf(run.results, std::string(64, '0'), "1");
    ASSERT_TRUE(made) << made.failure().reason;
    const std::string text = RatingJson(*made);
    const Expected<RatingFile> read = ReadRating(text);
    ASSERT_TRUE(read) << read.failure().line << ": " << read.failure().reason << "\n" << text;
    EXPECT_EQ(RatingJson(*read), text);
    ASSERT_EQ(read->periods[0].segments.size(), static_cast<std::size_t>(c.segments));
    const AppliedRating rating(read->periods[0]);
    // The range has 110 steps of 0.05. Without this check an empty table would skip the loop over
    // the rows.
    ASSERT_GT(run.results.table.size(), 90u);
    std::set<StageFlag> flags;
    for (const TableRow& row : run.results.table) {
      const AppliedQ applied = rating.At(row.h);
      // A table row holds a column for each model that was fitted, and the file keeps one of them.
      // The order of the choice matters: the stage error is asked for first, then the number of
      // segments, and the plain power model is what remains.
      const RatingQ& table = c.stage_error ? *row.stage_error : c.segments > 1 ? *row.segmented : *row.power;
      const std::string at = "H = " + std::to_string(row.h);
      ExpectSame(table.q, applied.q, at);
      ExpectSame(table.lower, applied.lower, at);
      ExpectSame(table.upper, applied.upper, at);
      // The flag at or below b has to agree with the table's note in both directions. The other
      // flags and the band are checked only where the stage lies above b, since there is no band
      // to order at or below it.
      EXPECT_EQ(table.note == RatingNote::kAtOrBelowB, applied.flag == StageFlag::kAtOrBelowB) << at;
      if (table.note != RatingNote::kAtOrBelowB) {
        EXPECT_EQ(row.extrapolated, applied.flag != StageFlag::kNone) << at;
        EXPECT_TRUE(std::isfinite(applied.lower) && applied.lower < applied.q && applied.q < applied.upper) << at;
      }
      flags.insert(applied.flag);
    }
    // A set keeps one of each flag, so 4 means that kNone, kAtOrBelowB and two further flags have
    // all occurred. A table range that missed one of the zones would show up here.
    EXPECT_EQ(flags.size(), 4u) << "within, below, above and at or below b";
  }
  // A stage that is NaN is answered with a flag of its own, even by a segment that was never
  // filled in.
  const AppliedRating any(RatingPeriod{"", "", 0, {RatingSegment{}}});
  EXPECT_EQ(any.At(std::nan("")).flag, StageFlag::kNoStage);
}

// The segments' file holds each value the band reads once: a file whose
// members disagree, or that lacks what its model needs, applies with no
// band of its own and is refused where it is wrong.
TEST(RatingFileTest, RefusesSegmentsAndStageErrorsThatDisagree) {
  // b is fixed at 0.3 here, which is why the covariance message below speaks of b_estimated false.
  const auto written = [](int segments, bool stage_error) {
    Analysed run;
    run.gaugings = TwoControls();
    AnalysisOptions options;
    options.segments = segments;
    options.stage_error = stage_error;
    Analyse(run, 0.3, false, options);
    return RatingJson(*RatingOf(run.results, std::string(64, '0'), "1"));
  };
  const std::string segmented = written(2, false);
  const std::string stage = written(1, true);
  // Changes the first occurrence only. If the searched text is absent, the test fails and the text
  // goes on unchanged, so a renamed member shows up as a missing pattern.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // The fitted breakpoint is not known beforehand, so it is cut out of the text: the second
  // "stage_from" is where segments[1] begins, and the piece runs up to the next comma. Changing it
  // breaks the agreement with the breakpoint held in `segmented`.
  const std::size_t second = segmented.find("\"stage_from\"", segmented.find("\"stage_from\"") + 1);
  const std::string breakpoint = segmented.substr(second, segmented.find(',', second) - second);
  struct Case {
    std::string text;
    const char* reason;
  };
  // Each change leaves well-formed JSON, so the refusal comes from the meaning. Putting a minus
  // before the first change works because the second control is steeper and the change positive.
  // The "sigma" change inserts a new value and hands the old one to an unknown member "s", so no
  // value is left without a name.
  const Case cases[] = {
      {replaced(segmented, "\"segmented\": {", "\"joint\": {"), "periods[0] has no member \"segmented\""},
      {replaced(segmented, breakpoint, "\"stage_from\": 2.5"),
       "periods[0].segmented.breakpoints[0].value is not the stage_to of segments[0] and the stage_from of "
       "segments[1]"},
      {replaced(segmented, "\"changes\": [", "\"changes\": [-"),
       "periods[0].segmented.changes[0] is not m of segments[1] less m of segments[0]"},
      {replaced(segmented, "\"sigma\": ", "\"sigma\": 1, \"s\": "),
       "periods[0].segments[0].error_model.s is not a member of version 1 of the rating file"},
      {replaced(stage, "\"covariance\": {", "\"design\": {\"n\": 1, \"mean\": [1], \"inverse\": [[1]]}, "
                                             "\"covariance\": {"),
       "periods[0].segments[0].design is not a member of a segment with the stage error"},
      {replaced(stage, "\"log_normal_stage\"", "\"log_linear\""),
       "periods[0].segments[0].error_model.kind is \"log_linear\"; version 1 knows \"log_normal\" and "
       "\"log_normal_stage\""},
      {replaced(stage, "\"eta0\",", ""),
       "periods[0].segments[0].covariance.of needs [\"ln_a\", \"m\", \"eta0\", \"eta1\"] with b_estimated false "
       "and the stage error"},
  };
  for (const Case& c : cases) {
    const Expected<RatingFile> read = ReadRating(c.text);
    ASSERT_FALSE(read) << c.reason;
    // Only the beginning is compared, as a reason may go on after the part given in the case.
    EXPECT_EQ(read.failure().reason.substr(0, std::string(c.reason).size()), c.reason);
  }
}

// --segments auto keeps the model it chose, and no rating when it chose
// the quadratic, which the file does not keep.
TEST(RatingFileTest, SegmentsAutoKeepsTheChosenModel) {
  Analysed run;
  run.gaugings = TwoControls();
  AnalysisOptions options;
  options.segments_auto = true;
  Analyse(run, 0.3, false, options);
  ASSERT_TRUE(run.results.model_choice);
  const Expected<RatingFile> made = RatingOf(run.results, "", "1");
  ASSERT_TRUE(made) << made.failure().reason;
  const int chosen = run.results.model_choice->chosen;
  // The choice is an index into the candidates, and index k goes with k + 1 segments: 1 means two
  // segments. Index 0 would be a single power law, which would miss the bend in these data.
  ASSERT_GE(chosen, 1) << "the two controls in segments";
  EXPECT_EQ(made->periods[0].segments.size(), static_cast<std::size_t>(chosen + 1));
  // Renaming the chosen candidate brings about the refusal without data for which the quadratic
  // would win. The fits themselves stay in the results, so the refusal rests on the recorded
  // choice.
  run.results.model_choice->candidates[chosen].model = CandidateModel::kQuadratic;
  const Expected<RatingFile> none = RatingOf(run.results, "", "1");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.failure().reason,
            "no rating to write: --segments auto chose the quadratic, which the rating file does not keep");
}

// With the power model switched off there is nothing the file could keep, and the reason must name
// the option that led to it.
TEST(RatingFileTest, NoPowerModelNoRating) {
  Analysed run;
  run.gaugings = GaugingsOf({0.65, 0.8, 1.1, 1.5}, {4.46, 6.1, 11.3, 19.7});
  Analyse(run, 0.3, true);
  const Expected<RatingFile> made = RatingOf(run.results, "", "1");
  ASSERT_FALSE(made);
  EXPECT_NE(made.failure().reason.find("--model quadratic"), std::string::npos) << made.failure().reason;
}

// Every way a file can depart from the layout, each refused with its line
// and what is wrong where.
TEST(RatingFileTest, RefusesWhatIsNotARatingOfVersionOne) {
  Analysed run;
  run.gaugings = GaugingsOf({0.65, 0.8, 1.1, 1.5, 2.2}, {4.46, 6.1, 11.3, 19.7, 41.0});
  // b is estimated here because several cases below search for "b_estimated": true.
  Analyse(run, std::nullopt);
  const std::string good = RatingJson(*RatingOf(run.results, std::string(64, '0'), "1.0"));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"", 1, "the rating ends early"},
      {"\n[]", 2, "is not a rating file, which starts with \"{\", not \"[\""},
      {good + "x", 63, "text after the end of the rating"},
      {replaced("\"version\": 1", "\"version\": 2"), 3,
       "version 2 of the rating file is not known here; this qhfit-plot reads version 1"},
      {replaced("\"kind\": \"rating\"", "\"kind\": \"table\""), 2,
       "kind is \"table\"; a rating file's kind is \"rating\""},
      {replaced("\"kind\": \"power\"", "\"kind\": \"quadratic\""), 26,
       "periods[0].segments[0].model.kind is \"quadratic\"; version 1 knows \"power\""},
      {replaced("\"b_estimated\": true", "\"b_estimated\": 1"), 30,
       "periods[0].segments[0].model.b_estimated needs true or false, not a number"},
      {replaced("\"b_estimated\": true", "\"b_estimated\": false"), 39,
       "periods[0].segments[0].covariance.of needs [\"ln_a\", \"m\"] with b_estimated false"},
      {replaced("\"m\": ", "\"m\": 1e999, \"x\": "), 29, "periods[0].segments[0].model.m is out of range"},
      {replaced("\"stage_from\": ", "\"stage_from\": 01, \"u\": "), 23, "a bad number \"01\""},
      {replaced("\"stage_from\": ", "\"stage_from\": NaN, \"y\": "), 23, "no JSON value at \"N\""},
      {replaced("\"gaugings\": ", "\"extra\": 1, \"gaugings\": "), 14, "source.extra is not a member of version 1 of the rating file"},
      {replaced("\"sha256\"", "\"file\""), 10, "the member \"file\" twice"},
      {replaced("\"title\"", "\"name\""), 8, "source has no member \"title\""},
      {replaced("\"sigma\": ", "\"sigma\": \"0\", \"z\": "), 34,
       "periods[0].segments[0].error_model.sigma needs a number or null, not a text"},
      {replaced("\"segments\": [", "\"segments\": [],\"s\": ["), 21, "periods[0].segments holds no segment"},
  };
  for (const Case& c : cases) {
    const Expected<RatingFile> read = ReadRating(c.text);
    ASSERT_FALSE(read) << c.reason;
    EXPECT_EQ(read.failure().reason, c.reason);
    EXPECT_EQ(read.failure().line, c.line) << c.reason;
  }
}

}  // namespace
}  // namespace plot
