/*
 * Runs stage records, given as short texts in memory, through a rating and compares the resulting
 * CSV with the expected text. Applied does the work for the tests: it builds a RatingByDate from a
 * rating file, feeds the record to ApplyToStageRecord and gathers the pieces handed to the sink.
 * Most expected rows come from Row, which asks AppliedRating for the same stage, so these tests
 * are about order, dates, flags and periods rather than the rating's arithmetic. Long records
 * check that the number of threads changes neither the text nor the picture drawn from the rows.
 */
#include "plot/rating/stage_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"
#include "plot/input/table_dates.h"
#include "plot/picture/svg_hydrograph.h"
#include "plot/rating/rating_file.h"

namespace plot {
namespace {

// A rating of Q = 2 (H - 0.5)^1.5 fitted over stages 1 to 3, with a design
// that gives every stage a finite band.
RatingSegment Segment() {
  // The values are chosen to be easy to follow: stage 1.5 gives 2 * 1^1.5 = 2 and stage 4.5 gives
  // 2 * 4^1.5 = 16. The degrees of freedom are the 10 gaugings less the two parameters a and m,
  // and 2.306 is Student's two-sided 95 % value for 8. A change to one of these numbers should
  // carry the others with it.
  RatingSegment s;
  s.stage_from = 1.0;
  s.stage_to = 3.0;
  s.a = 2.0;
  s.b = 0.5;
  s.m = 1.5;
  s.sigma = 0.05;
  s.degrees_of_freedom = 8.0;
  s.t95 = 2.306;
  s.design.n = 10;
  s.design.mean = {0.2};
  s.design.inverse = {{0.5}};
  return s;
}

// Leaves both dates empty, for a rating that is asked by stage alone.
RatingPeriod PeriodOf(const RatingSegment& segment) { return RatingPeriod{"", "", 10, {segment}}; }

// The dates are those of 2020 while the records below are of 2024 and still get their Q: the span
// of a single period's gaugings does not limit the rows. Only a period made for stated days does
// that.
RatingFile OnePeriod() {
  RatingFile file;
  file.q_unit = "m3/s";
  file.periods.push_back(RatingPeriod{"2020-01-01", "2020-12-31", 10, {Segment()}});
  return file;
}

// The text grows with each piece, so an Output that is used again has to be reset first. `pieces`
// counts the calls of the sink, which tells whether the output came in parts or at once.
struct Output {
  std::string text;
  int pieces = 0;
};

// A rating whose periods do not fit together fails before the record is looked at. The unit of Q
// is taken from the file unless the options name one. The default file is a temporary that lives
// until the end of the caller's full expression, so nothing that refers to it may be kept after
// the call.
Expected<void> Applied(std::string_view record, Output& output, const RatingFile& file = OnePeriod(),
                       StageRecordOptions options = {}) {
  const Expected<RatingByDate> rating = RatingByDate::Of(file);
  if (!rating) return rating.failure();
  SpanSource source(record);
  if (options.q_unit.empty()) options.q_unit = file.q_unit;
  return ApplyToStageRecord(source, *rating, options, [&](std::string_view piece) -> Expected<void> {
    output.text.append(piece);
    ++output.pieces;
    return {};
  });
}

// The numbers of a row as the rating gives them at `h`.
std::string Row(std::string date, double h, const char* flag) {
  const AppliedQ q = AppliedRating(PeriodOf(Segment())).At(h);
  std::string row = CsvField(date) + "," + ShortestText(h);
  // Values that are not finite become empty fields, which keeps the number of columns the same in
  // each row.
  for (const double value : {q.q, q.lower, q.upper}) row += "," + (std::isfinite(value) ? ShortestText(value) : "");
  return row + "," + flag + "\n";
}

TEST(StageRecordTest, EveryRowComesOutInOrderWithItsFlag) {
  const std::string header = "date,h,q,q_lower,q_upper,flag\n";
  struct Case {
    const char* name;
    std::string record;
    std::string expected;
  };
  // The stages are placed around b = 0.5 and the gauged range 1 to 3: 0.25 is below b, 0.75 lies
  // between b and the range, 3.5 above it, and 1 itself still counts as inside. A date that cannot
  // be read gives way to a missing stage but goes before extrapolation: "noon;3,5" is flagged for
  // its date. One row with 13/01 settles that the day comes first, so 01/13 would have month 13
  // and is no date.
  const Case cases[] = {
      {"semicolons, a decimal comma, CR LF, no last line end, the stage first",
       "Stan wody [m];Data\r\n1,5;2024-05-02 12:00\r\n;2024-05-02 12:15\r\nx;2024-05-02 12:30\r\n0,25;\"02.05.2024\"\r\n"
       "0,75;2024-05-02T13:00Z\r\n3,5;2024-05-02",
       header + Row("2024-05-02 12:00", 1.5, "") + "2024-05-02 12:15,,,,,missing\n" +
           "2024-05-02 12:30,,,,,unreadable\n" + "02.05.2024,0.25,,,,at_or_below_b\n" +
           Row("2024-05-02T13:00Z", 0.75, "extrapolated_below") + Row("2024-05-02", 3.5, "extrapolated_above")},
      {"commas: a comma separates, never a decimal one; a short row keeps its place",
       "time,W\n2024-01-01,2\n2024-01-02,1,5\n2024-01-03\n\n",
       header + Row("2024-01-01", 2.0, "") + Row("2024-01-02", 1.0, "") + "2024-01-03,,,,,missing\n,,,,,missing\n"},
      {"a formula-like date is quoted for a spreadsheet, and is no date",
       "Date\tH\n=1+1\t2\n", header + Row("=1+1", 2.0, "unreadable_date")},
      {"a date that is none still has the Q of a rating of one period; a stage flag comes first",
       "Date;H\n2024-02-30;2\nnoon;3,5\n;2\nx;\n",
       header + Row("2024-02-30", 2.0, "unreadable_date") + Row("noon", 3.5, "unreadable_date") +
           Row("", 2.0, "unreadable_date") + "x,,,,,missing\n"},
      {"a stage alone, no date column: nothing to flag", "H\n2\n", header + Row("", 2.0, "")},
      {"the order of day and month told by a later row of the first piece",
       "Date;H\n01/02/2024 06:00;2\n13/01/2024;2\n01/13/2024;2\n",
       header + Row("01/02/2024 06:00", 2.0, "") + Row("13/01/2024", 2.0, "") +
           Row("01/13/2024", 2.0, "unreadable_date")},
      {"slashes of which no row tells the order are no date", "Date;H\n01/02/2024;2\n",
       header + Row("01/02/2024", 2.0, "unreadable_date")},
  };
  for (const Case& c : cases) {
    Output output;
    const Expected<void> done = Applied(c.record, output);
    ASSERT_TRUE(done) << c.name << ": " << done.failure().reason;
    EXPECT_EQ(output.text, c.expected) << c.name;
  }
}

TEST(StageRecordTest, ALongRecordPassesInPiecesWithTheSameBytesOnAnyThreads) {
  std::string record = "Date;H\n";
  std::string expected = "date,h,q,q_lower,q_upper,flag\n";
  // The stages run from 1.00 to 2.99, inside the gauged range, so each row has an empty flag. With
  // 100000 rows the record is long enough to be cut into several pieces.
  for (int i = 0; i < 100000; ++i) {
    // The stage as a table's field is read, with the dialogue's reader.
    const std::string text = FixedText(1.0 + (i % 200) * 0.01, 2);
    // The expected value is read back from the two decimals, as the record's is. The sum 1.0 + k *
    // 0.01 can differ from it in the last bit, which would change the digits of Q.
    double h = 0.0;
    ASSERT_TRUE(PlainNumberValue(text, &h));
    const std::string date = DateText(std::int64_t{27000000} + i * 15, true);
    record += date + ";" + text + "\n";
    expected += Row(date, h, "");
  }
  for (const unsigned threads : {1u, 2u, 16u}) {
    Output output;
    ASSERT_TRUE(Applied(record, output, OnePeriod(), StageRecordOptions{false, threads, ""}));
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both very long texts on a
    // failure.
    EXPECT_TRUE(output.text == expected) << threads << " threads";
    EXPECT_GT(output.pieces, 2) << "written as it is made, not once at the end";
  }
}

// Two periods by hand, as a rating file writes them: Q = 2 (H - 0.5)^1.5 in
// January, Q = 3 (H - 0.5)^1.5 from February on.
std::string TwoPeriods() {
  // `from`, `to` and `a` are pasted in as raw JSON, so the caller passes null or a text with its
  // own quotation marks. The covariance names ln_a and m because b_estimated is false; the reader
  // refuses a file where the two disagree.
  const auto period = [](const char* from, const char* to, const char* a) {
    return std::string(R"({"from": )") + from + R"(, "to": )" + to + R"(, "gaugings": 10, "segments": [{
      "stage_from": 1, "stage_to": 3,
      "model": {"kind": "power", "a": )" + a + R"(, "b": 0.5, "m": 1.5, "b_estimated": false},
      "error_model": {"kind": "log_normal", "sigma": 0.05, "degrees_of_freedom": 8, "t95": 2.306},
      "covariance": {"of": ["ln_a", "m"], "matrix": [[0.1, 0], [0, 0.1]]},
      "design": {"n": 10, "mean": [0.2], "inverse": [[0.5]]}}]})";
  };
  return R"({"kind": "rating", "version": 1, "program": {"name": "qhfit-plot", "version": "1"},
    "source": {"file": "s.txt", "sha256": "", "title": "", "h_unit": "m", "q_unit": "m3/s", "gaugings": 20},
    "periods": [)" + period("null", "\"2024-01-31\"", "2") + ", " + period("\"2024-02-01T00:00\"", "null", "3") + "]}";
}

TEST(StageRecordTest, RowsReachTheirSinkInOrderAndDrawTheSameHydrographOnAnyThreads) {
  // Pieces of the record are computed at once: a flood, a gap, a stage at
  // b and a bad date each in a piece of its own.
  std::string record = "Date;H\n";
  // One row in 15 minutes. Rows 30000 to 30039 have no stage, a gap of ten hours; 60000 has 4.5,
  // above the gauged 3; 70000 has exactly b; 90000 has no readable date. The remaining rows are at
  // 1.5, where Q is 2.
  for (int i = 0; i < 120000; ++i) {
    const std::string date = i == 90000 ? "x" : DateText(std::int64_t{27000000} + i * 15, true);
    const std::string stage = i >= 30000 && i < 30040 ? "" : i == 60000 ? "4,5" : i == 70000 ? "0,5" : "1,5";
    record += date + ";" + stage + "\n";
  }
  std::vector<std::string> pictures;
  for (const unsigned threads : {1u, 3u}) {
    std::vector<RecordRow> rows;
    svg::HydrographRecord hydrograph;
    StageRecordOptions options{false, threads, ""};
    // The callback fills a vector and the hydrograph without a lock, so it relies on the rows
    // arriving one after another and in the record's order, however many threads compute them.
    options.rows = [&](const RecordRow& row) {
      rows.push_back(row);
      hydrograph.Add(row);
    };
    Output output;
    ASSERT_TRUE(Applied(record, output, OnePeriod(), options));
    ASSERT_EQ(rows.size(), 120000u) << threads << " threads";
    // The first element is written as std::pair to give the list its element type; the others
    // follow from it.
    for (const auto& [i, mark] : {std::pair{0, RowMark::kPlain}, {30000, RowMark::kNoStage},
                                  {60000, RowMark::kExtrapolated}, {70000, RowMark::kAtOrBelowB},
                                  {90000, RowMark::kNoDate}, {119999, RowMark::kPlain}}) {
      EXPECT_EQ(rows[static_cast<std::size_t>(i)].mark, mark) << threads << " threads, row " << i;
      // A row without a date has no time to compare. For the others `minutes` must return the
      // number its date was written from, which ties the mark to the right row and not just to the
      // right count.
      if (mark != RowMark::kNoDate) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].minutes, 27000000 + i * 15);
      }
    }
    EXPECT_EQ(rows[60000].q, AppliedRating(PeriodOf(Segment())).At(4.5).q);
    const Expected<std::string> svg = svg::DrawHydrograph(hydrograph, {"t", "m3/s"});
    ASSERT_TRUE(svg);
    pictures.push_back(*svg);
  }
  // The first picture comes from one thread and the second from three.
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(StageRecordTest, EachRowTakesThePeriodOfItsDate) {
  const Expected<RatingFile> file = ReadRating(TwoPeriods());
  ASSERT_TRUE(file) << file.failure().reason;
  ASSERT_EQ(file->periods.size(), 2u);
  Output output;
  // A period's end given as a day holds to the end of that day, so 23:59 on 31 January still
  // belongs to the first period, and 1 February begins the second. A row without a date gets no Q
  // here, unlike with a single period, since there is no telling which period to use.
  ASSERT_TRUE(Applied("Date;H\n2024-01-31 23:59;2\n01.02.2024;2\nnone;2\n", output, *file));
  // The February row is put together by hand because Row knows only the segment with a = 2.
  RatingSegment february = Segment();
  february.a = 3.0;
  const AppliedQ q = AppliedRating(PeriodOf(february)).At(2.0);
  EXPECT_EQ(output.text, "date,h,q,q_lower,q_upper,flag\n" + Row("2024-01-31 23:59", 2.0, "") + "01.02.2024,2," +
                             ShortestText(q.q) + "," + ShortestText(q.lower) + "," + ShortestText(q.upper) +
                             ",\nnone,2,,,,unreadable_date\n");

  // A gap between the periods is no period's.
  RatingFile gap = *file;
  gap.periods[1].from = "2024-03-01";
  output = {};
  ASSERT_TRUE(Applied("Date;H\n2024-02-10 12:00;2\n", output, gap));
  EXPECT_EQ(output.text, "date,h,q,q_lower,q_upper,flag\n2024-02-10 12:00,2,,,,outside_period\n");

  struct Case {
    const char* from;
    const char* to;
    const char* reason;
  };
  // periods[0] ends on 2024-01-31. A start on 15 January overlaps it, and an empty start is open
  // towards the past, so it overlaps as well. The last case is in order with its neighbour but not
  // in itself.
  const Case refused[] = {
      {"2024-01-15", "", "periods[1] begins before periods[0] ends; the periods go in order of time, apart"},
      {"", "", "periods[1] begins before periods[0] ends; the periods go in order of time, apart"},
      {"1 Feb 2024", "", "periods[1].from \"1 Feb 2024\" is no ISO 8601 date (2024-05-02 or 2024-05-02T12:30)"},
      {"2024-03-01", "2024-02-01", "periods[1] ends before it begins"},
  };
  for (const Case& c : refused) {
    RatingFile wrong = *file;
    wrong.periods[1].from = c.from;
    wrong.periods[1].to = c.to;
    const Expected<RatingByDate> rating = RatingByDate::Of(wrong);
    ASSERT_FALSE(rating) << c.reason;
    EXPECT_EQ(rating.failure().reason, c.reason);
  }
  output = {};
  // Without a date column no row could find its period, so the whole record is refused instead of
  // each row being flagged.
  const Expected<void> no_dates = Applied("H\n2\n", output, *file);
  ASSERT_FALSE(no_dates);
  EXPECT_EQ(no_dates.failure().reason, "the header names no date column, which a rating of several periods needs");
}

// A rating made for spans holds on its days, not only between its gaugings:
// the stages after the last gauging are the last period's.
TEST(StageRecordTest, StatedDaysOutrankTheGaugingsSpan) {
  Expected<RatingFile> file = ReadRating(TwoPeriods());
  ASSERT_TRUE(file) << file.failure().reason;
  RatingFile spans = *file;
  // The first two dates are the span of the gaugings, the last two the days the period is made
  // for. 25 January is after the last gauging of the first period and 5 February before the first
  // one of the second, yet both lie within the stated days. The segments are copied into the new
  // period before it replaces the old one.
  spans.periods[0] = {"2023-06-01", "2024-01-20", 10, spans.periods[0].segments, true, "", "2024-01-31"};
  spans.periods[1] = {"2024-02-10", "2024-03-01", 10, spans.periods[1].segments, true, "2024-02-01", ""};
  const Expected<RatingFile> read = ReadRating(RatingJson(spans));
  ASSERT_TRUE(read) << read.failure().reason;
  EXPECT_EQ(RatingJson(*read), RatingJson(spans));
  Output output;
  ASSERT_TRUE(Applied("Date;H\n2024-01-25;2\n2024-02-05;2\n2026-12-31;2\n", output, *read));
  // The file written by hand has the same limits as the stated days, so its output is what the
  // spans must give.
  Output by_hand;
  ASSERT_TRUE(Applied("Date;H\n2024-01-25;2\n2024-02-05;2\n2026-12-31;2\n", by_hand, *file));
  EXPECT_EQ(output.text, by_hand.text);
  // Equal texts alone would also result if both files left the rows outside their periods.
  EXPECT_EQ(output.text.find("outside_period"), std::string::npos) << output.text;

  // One period made for a span holds on it alone.
  RatingFile one = spans;
  // The same 5 February that the second period took is now outside, as the remaining period ends
  // on its stated 31 January.
  one.periods.resize(1);
  output = {};
  ASSERT_TRUE(Applied("Date;H\n2024-01-25;2\n2024-02-05;2\n", output, one));
  EXPECT_EQ(output.text, "date,h,q,q_lower,q_upper,flag\n" + Row("2024-01-25", 2.0, "") + "2024-02-05,2,,,,outside_period\n");
}

TEST(StageRecordTest, DailyMeansCarryTheErrorOfTheDayWhole) {
  const AppliedRating rating(PeriodOf(Segment()));
  const AppliedQ q2 = rating.At(2.0);
  const AppliedQ q3 = rating.At(3.0);
  const std::string mean = ShortestText((q2.q + q3.q) / 2.0);
  const std::string header =
      "date,n,q_n,q_mean,q_lower,q_upper,volume_m3,missing,unreadable,outside_period,at_or_below_b,"
      "extrapolated_below,extrapolated_above\n";
  Output output;
  // Two steps on the 1st (and a missing one), none on the 2nd, one at or
  // below b on the 3rd, in pieces of the record that meet within a day.
  ASSERT_TRUE(Applied("Date;H\n2024-01-01 00:00;2\n2024-01-01 12:00;\n01.01.2024 23:59;3\n2024-01-03;0,1\n", output,
                      OnePeriod(), StageRecordOptions{true, 1, ""}));
  // The bounds of the day are the means of the steps' bounds, not narrowed for the number of
  // steps. Q is about 3.67 at stage 2 and 7.91 at stage 3, so the mean is about 5.79, and times
  // 86400 s the volume is about 500 000 m3. The missing step counts in n but not in q_n. A day
  // without rows still gets a line, with zero counts and empty values.
  EXPECT_EQ(output.text, header + "2024-01-01,3,2," + mean + "," + ShortestText((q2.lower + q3.lower) / 2.0) + "," +
                             ShortestText((q2.upper + q3.upper) / 2.0) + "," +
                             ShortestText((q2.q + q3.q) / 2.0 * 86400.0) + ",1,0,0,0,0,0\n" +
                             "2024-01-02,0,0,,,,,0,0,0,0,0,0\n2024-01-03,1,0,,,,,0,0,0,1,0,0\n");
  EXPECT_NE(mean, "");

  struct Case {
    std::string record;
    int line;
    const char* reason;
  };
  // The first two faults would cost a plain run no more than a flag, or nothing at all. A daily
  // mean needs to know when a day is complete, so here they stop the run at the row's line.
  const Case refused[] = {
      {"Date;H\n2024-01-02;2\n2024-01-01;2\n", 3,
       "the date goes back to 2024-01-01 after 2024-01-02; --daily needs the record in order of time"},
      {"Date;H\n2024-01-02;2\nsoon;2\n", 3, "the date \"soon\" is not read as a date; --daily needs every row's day"},
      {"H\n2\n", 1, "the header names no date column, which --daily needs"},
  };
  for (const Case& c : refused) {
    output = {};
    const Expected<void> done = Applied(c.record, output, OnePeriod(), StageRecordOptions{true, 1, ""});
    ASSERT_FALSE(done) << c.reason;
    EXPECT_EQ(done.failure().line, c.line) << c.reason;
    EXPECT_EQ(done.failure().reason, c.reason);
  }
}

TEST(StageRecordTest, RefusesARecordWithoutAStageColumn) {
  struct Case {
    std::string record;
    int line;
    const char* starts;
  };
  // The last record has a line of 2 << 20 = 2097152 characters, twice the limit, and its failure
  // carries 0 as the line.
  const Case cases[] = {
      {"Date;Q\n2024-05-02;3\n", 1, "the header names no stage column"},
      {"", 1, "the stage record is empty"},
      {"H\n" + std::string(std::size_t{2} << 20, '1'), 0, "a line longer than 1 MiB"},
  };
  for (const Case& c : cases) {
    Output output;
    const Expected<void> done = Applied(c.record, output);
    ASSERT_FALSE(done) << c.starts;
    EXPECT_EQ(done.failure().line, c.line) << c.starts;
    EXPECT_TRUE(done.failure().reason.starts_with(c.starts)) << done.failure().reason;
  }
}

}  // namespace
}  // namespace plot
