#include "plot/rating/stage_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"

namespace plot {
namespace {

// A rating of Q = 2 (H - 0.5)^1.5 fitted over stages 1 to 3, with a design
// that gives every stage a finite band.
RatingSegment Segment() {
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

struct Output {
  std::string text;
  int pieces = 0;
};

Expected<void> Applied(std::string_view record, Output& output) {
  const AppliedRating rating(Segment());
  SpanSource source(record);
  return ApplyToStageRecord(source, rating, [&](std::string_view piece) -> Expected<void> {
    output.text.append(piece);
    ++output.pieces;
    return {};
  });
}

// The numbers of a row as the rating gives them at `h`.
std::string Row(std::string date, double h, const char* flag) {
  const AppliedQ q = AppliedRating(Segment()).At(h);
  std::string row = date + "," + ShortestText(h);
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
  const Case cases[] = {
      {"semicolons, a decimal comma, CR LF, no last line end, the stage first",
       "Stan wody [m];Data\r\n1,5;2024-05-02 12:00\r\n;2024-05-02 12:15\r\nx;2024-05-02 12:30\r\n0,25;\"d\"\r\n"
       "0,75;e\r\n3,5;f",
       header + Row("2024-05-02 12:00", 1.5, "") + "2024-05-02 12:15,,,,,missing\n" +
           "2024-05-02 12:30,,,,,unreadable\n" + "d,0.25,,,,at_or_below_b\n" + Row("e", 0.75, "extrapolated_below") +
           Row("f", 3.5, "extrapolated_above")},
      {"commas: a comma separates, never a decimal one; a short row keeps its place",
       "time,W\n1,2\n2,1,5\n3\n\n", header + Row("1", 2.0, "") + Row("2", 1.0, "") + "3,,,,,missing\n,,,,,missing\n"},
      {"a formula-like date is quoted for a spreadsheet", "Date\tH\n=1+1\t2\n", header + Row("\"'=1+1\"", 2.0, "")},
  };
  for (const Case& c : cases) {
    Output output;
    const Expected<void> done = Applied(c.record, output);
    ASSERT_TRUE(done) << c.name << ": " << done.failure().reason;
    EXPECT_EQ(output.text, c.expected) << c.name;
  }
}

TEST(StageRecordTest, ALongRecordPassesInPiecesWithEveryRow) {
  std::string record = "Date;H\n";
  std::string expected = "date,h,q,q_lower,q_upper,flag\n";
  for (int i = 0; i < 20000; ++i) {
    // The stage as a table's field is read, with the dialogue's reader.
    const std::string text = FixedText(1.0 + (i % 200) * 0.01, 2);
    double h = 0.0;
    ASSERT_TRUE(PlainNumberValue(text, &h));
    record += std::to_string(i) + ";" + text + "\n";
    expected += Row(std::to_string(i), h, "");
  }
  Output output;
  ASSERT_TRUE(Applied(record, output));
  EXPECT_EQ(output.text, expected);
  EXPECT_GT(output.pieces, 5) << "written as it is made, not once at the end";
}

TEST(StageRecordTest, RefusesARecordWithoutAStageColumn) {
  struct Case {
    std::string record;
    int line;
    const char* starts;
  };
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
