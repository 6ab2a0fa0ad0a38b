/*
 * Runs the command with --period and --periods on a small dated table and checks that each span is
 * fitted as if the file held its rows alone. The expected side is mostly another run: a table cut
 * down to the span for --period, and a single --period run for each span of --periods. The tests
 * also follow the span into the text, CSV, JSON and rating outputs, where gaugings without a date
 * are counted and warned about. Spans or files that cannot be used must give the right exit status
 * and message and leave no output files behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "plot/command/command.h"
#include "plot/rating/rating_file.h"
#include "support/temp_folder.h"

namespace plot {
namespace {

class PeriodRunTest : public test_support::TempFolderTest {
 protected:
  // The fit a run gave, from the power model up to the warnings.
  static std::string Fitted(const CommandResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    const std::size_t from = result.out.find("\"power\":");
    // The cut ends before the warnings because a --period run may warn of undated gaugings and
    // goes on to describe its periods, neither of which the run of the cut-down table has.
    const std::size_t to = result.out.find(",\"warnings\":");
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << result.out;
    return result.out.substr(from, to - from);
  }

  // A command line that must fail. The message is compared over the length of err only, so a case
  // may give a whole line or just its beginning.
  struct Refusal {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // its start
  };
  static void ExpectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      const CommandResult result = RunCommand(c.arguments, "0");
      // The third argument labels a failing case, so each case needs at least three.
      EXPECT_EQ(result.status, c.status) << c.arguments[2];
      EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.arguments[2];
    }
  }
};

// One gauging as text, written to the table character for character; the dates are also compared
// as text.
struct Row {
  const char* date;
  const char* h;
  const char* q;
};

// Gaugings about Q = 3 (H - 0.2)^1.6 whose scatter differs from year to
// year, so that every span fits other numbers; one undated, one late on the
// last day of the span.
constexpr Row kRows[] = {
    {"2001-04-02", "0.52", "0.51"}, {"2002-06-11", "0.8", "1.35"},  {"2003-01-01", "0.61", "0.71"},
    {"2004-03-15", "1.1", "3.0"},   {"?", "1.3", "3.3"},            {"2005-08-09", "1.45", "4.3"},
    {"2006-02-20", "0.95", "1.9"},  {"2007-07-07", "1.8", "6.5"},   {"2008-05-30", "2.2", "9.5"},
    {"2009-12-31 23:59", "2.6", "12.1"}, {"2010-01-01", "3.0", "16.9"}, {"2012-09-19", "3.4", "19.0"},
};

// The table of the rows whose date `keep` accepts.
template <typename Keep>
std::string TableOf(Keep keep) {
  // The undated row is offered to keep as "?" like any other date, so the caller decides whether
  // it stays.
  std::string table = "Data;W;Q\n";
  for (const Row& row : kRows) {
    if (keep(std::string(row.date))) table += std::string(row.date) + ";" + row.h + ";" + row.q + "\n";
  }
  return table;
}

TEST_F(PeriodRunTest, FitOfAPeriodIsTheFitOfItsRowsAlone) {
  const std::string all = WriteFile("all.csv", TableOf([](const std::string&) { return true; }));
  struct Case {
    const char* period;
    std::string from, to;  // the first day kept and the first day after
  };
  // Each period next to the same span as a half-open range of text. For an open end, "0000" and
  // "9999" sort before and after the dates in the table.
  const Case cases[] = {{"2003-01-01,2009-12-31", "2003-01-01", "2010-01-01"},
                        {",2009-12-31", "0000", "2010-01-01"},
                        {"2003-01-01,", "2003-01-01", "9999"},
                        {"2004-03-15,2004-03-15", "2004-03-15", "2004-03-16"}};
  for (const Case& c : cases) {
    const std::string kept = WriteFile("kept.csv", TableOf([&](const std::string& date) {
                                         // Dates written year first sort as text in time order.
                                         // "2009-12-31 23:59" is less than "2010-01-01", so ending
                                         // at the day after keeps the late gauging of the last
                                         // day.
                                         return date != "?" && date >= c.from && date < c.to;
                                       }));
    for (const char* b : {"auto", "0.1"}) {
      SCOPED_TRACE(std::string(c.period) + " --b " + b);
      if (std::string(c.period) == "2004-03-15,2004-03-15") {
        // One gauging cannot be fitted: the FILE fails on its own.
        const CommandResult one = RunCommand({all, "--period", c.period, "--b", b}, "0");
        EXPECT_EQ(one.status, 1) << one.err;
        continue;
      }
      // The first run cuts the rows by option, the second reads a file that never had them; with
      // --b auto the search for b must see the same rows too.
      EXPECT_EQ(Fitted(RunCommand({all, "--period", c.period, "--b", b, "--format", "json"}, "0")),
                Fitted(RunCommand({kept, "--b", b, "--format", "json"}, "0")));
    }
  }

  const CommandResult text = RunCommand({all, "--period", "2003-01-01,2009-12-31"}, "0");
  EXPECT_EQ(text.status, 0) << text.err;
  // The run succeeds, yet the undated gauging is reported on the error stream.
  EXPECT_EQ(text.err, "qhfit-plot: " + all + ": warning: 1 gauging without a date left out of the fit by --period\n");
  // Of the 12 rows seven fall in 2003 to 2009. The five left out are those of 2001, 2002, 2010 and
  // 2012 and the undated one.
  EXPECT_NE(text.out.find("gaugings                    7, 5 left out by --period\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("period                      2003-01-01 to 2009-12-31, gaugings 2003-01-01 00:00 to "
                          "2009-12-31 23:59, 1 undated left out\n"),
            std::string::npos)
      << text.out;

  const CommandResult csv = RunCommand({all, "--period", ",2009-12-31", "--format", "csv"}, "0");
  EXPECT_NE(csv.out.find(",c2_upper,period,period_from,period_to\n"), std::string::npos) << csv.out;
  // Period number 1, an empty field for the open start, then the last day.
  EXPECT_NE(csv.out.find(",1,,2009-12-31\n"), std::string::npos) << csv.out;

  const CommandResult json = RunCommand({all, "--period", "2003-01-01,", "--format", "json"}, "0");
  // The open end is null in JSON. Left out are the rows of 2001 and 2002 and the undated one,
  // which is counted in the 3 as well as on its own.
  EXPECT_NE(json.out.find(",\"periods\":[{\"period\":1,\"from\":\"2003-01-01\",\"to\":null,"
                          "\"first_gauging\":\"2003-01-01\",\"last_gauging\":\"2012-09-19\","
                          "\"left_out\":3,\"undated\":1}]}\n"),
            std::string::npos)
      << json.out;

  // A U column stays with the gaugings kept: their weighted fit is that of the kept rows.
  std::string with_u = "Data;W;Q;U\n";
  std::string kept_u = with_u;
  for (const Row& row : kRows) {
    // Only the stage 0.52 has a 5 as its third character, so that row alone gets U = 8. It lies
    // before the period: if the U values were not cut along with the gaugings, its 8 would fall to
    // a kept row.
    const std::string line = std::string(row.date) + ";" + row.h + ";" + row.q + ";" + (row.h[2] == '5' ? "8" : "5") + "\n";
    with_u += line;
    // No separate test for the undated row is needed here: "?" sorts after the digits, so it is
    // not below "2010".
    if (std::string(row.date) >= "2003" && std::string(row.date) < "2010") kept_u += line;
  }
  const auto weighted = [](const CommandResult& result) {
    const std::size_t from = result.out.find("\"power_weighted\":");
    EXPECT_NE(from, std::string::npos) << result.out;
    // With no periods in the output find gives npos, the largest value, and min then picks the
    // closing brace.
    return result.out.substr(from, std::min(result.out.find(",\"periods\""), result.out.rfind('}')) - from);
  };
  EXPECT_EQ(weighted(RunCommand({WriteFile("u.csv", with_u), "--period", "2003-01-01,2009-12-31", "--format", "json"}, "0")),
            weighted(RunCommand({WriteFile("kept_u.csv", kept_u), "--format", "json"}, "0")));

  // The rating holds for the dates it was fitted to, not the file's.
  const std::string rating = PathOf("r.json");
  ASSERT_EQ(RunCommand({all, "--period", "2003-01-01,2009-12-31", "--rating-out", rating}, "0").status, 0);
  const std::string kept_rating = ReadFile(rating);
  EXPECT_NE(kept_rating.find("\"from\": \"2003-01-01 00:00\""), std::string::npos) << kept_rating;
  // The late gauging gives the end of the range its time; the start, dated by day alone, is
  // written as 00:00.
  EXPECT_NE(kept_rating.find("\"to\": \"2009-12-31 23:59\""), std::string::npos) << kept_rating;
}

TEST_F(PeriodRunTest, RefusesWhatNamesNoSpanOrAFileWithoutDates) {
  const std::string dated = WriteFile("dated.csv", TableOf([](const std::string&) { return true; }));
  const std::string undated = WriteFile("undated.csv", "W;Q\n0.52;0.51\n0.8;1.35\n1.1;3.0\n1.8;6.5\n");
  // Status 2 is for options that are wrong whatever the file holds, status 1 for a file the option
  // cannot be used with. 2003 is no leap year, so its 29 February is refused like a badly written
  // day. A lone comma is a valid span open at both ends, but it still needs a date column.
  const std::vector<Refusal> cases = {
      {{dated, "--period", "2003-01-01"}, 2,
       "qhfit-plot: --period needs FROM,TO as days YYYY-MM-DD, either one empty for an open end, not \"2003-01-01\"\n"},
      {{dated, "--period", "2003-1-1,"}, 2, "qhfit-plot: --period needs FROM,TO as days"},
      {{dated, "--period", "2003-02-29,"}, 2, "qhfit-plot: --period needs FROM,TO as days"},
      {{dated, "--period", "2003-01-01T00:00,"}, 2, "qhfit-plot: --period needs FROM,TO as days"},
      {{dated, "--period", "2009-01-01,2003-01-01"}, 2,
       "qhfit-plot: --period needs FROM not after TO, not \"2009-01-01,2003-01-01\"\n"},
      {{"--rating", "r.json", "--apply", "s.csv", "--period", ","}, 2,
       "qhfit-plot: --rating and --apply take no other option but --threads, --daily and --hydrograph\n"},
      {{undated, "--period", ","}, 1,
       "qhfit-plot: " + undated + ": --period needs a date column, and this file has none\n"},
      {{dated, "--period", "2020-01-01,"}, 1,
       "qhfit-plot: " + dated + ": every gauging is left out of the fit: 12 left out by --period\n"},
  };
  ExpectRefused(cases);
  // The FILE without dates fails alone; the other is done.
  const CommandResult both = RunCommand({undated, dated, "--period", ","}, "0");
  // One failed FILE sets the status of the whole run, though the other is fitted from its 11 dated
  // gaugings.
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.out.find("gaugings                    11, 1 left out by --period\n"), std::string::npos) << both.out;
}

TEST_F(PeriodRunTest, EachPeriodIsTheRunOfItsSpan) {
  const std::string all = WriteFile("all.csv", TableOf([](const std::string&) { return true; }));
  // Two days cut the record into three periods, each ending the day before the next one starts:
  // the first day 2004-03-15 closes period 1 at 2004-03-14.
  const CommandResult periods =
      RunCommand({all, "--periods", "2004-03-15,2008-01-01", "--b", "auto", "--format", "json"}, "0");
  ASSERT_EQ(periods.status, 0) << periods.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < periods.out.size();) {
    const std::size_t end = periods.out.find('\n', at);
    // The JSON holds one line for each period; the line end is kept so that a piece looks like the
    // output of a single run.
    lines.push_back(periods.out.substr(at, end - at + 1));
    at = end + 1;
  }
  const char* spans[] = {",2004-03-14", "2004-03-15,2007-12-31", "2008-01-01,"};
  ASSERT_EQ(lines.size(), std::size(spans));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const CommandResult one = RunCommand({all, "--period", spans[k], "--b", "auto", "--format", "json"}, "0");
    // The line is wrapped in a hand-made result of status 0 so that Fitted can cut it like a real
    // run.
    EXPECT_EQ(Fitted({0, lines[k], ""}), Fitted(one)) << spans[k];
    EXPECT_NE(lines[k].find("\"periods\":[{\"period\":" + std::to_string(k + 1) + ",\"of\":3,"), std::string::npos)
        << lines[k];
  }
  // Each period leaves the undated gauging out and says so.
  EXPECT_NE(periods.err.find("warning: period 2: 1 gauging without a date left out of the fit by --periods\n"),
            std::string::npos)
      << periods.err;

  const CommandResult csv = RunCommand({all, "--periods", "2004-03-15,2008-01-01", "--format", "csv"}, "0");
  EXPECT_EQ(csv.out.find("file,"), 0u);
  // The header stands at the very start and must not come again for the later periods.
  EXPECT_EQ(csv.out.find("file,", 1), std::string::npos) << csv.out;
  for (const char* end : {",1,,2004-03-14\n", ",2,2004-03-15,2007-12-31\n", ",3,2008-01-01,\n"}) {
    EXPECT_NE(csv.out.find(end), std::string::npos) << end << csv.out;
  }

  // One rating file of both periods, which reads back to the same bytes.
  const std::string path = PathOf("two.json");
  ASSERT_EQ(RunCommand({all, "--periods", "2006-01-01", "--rating-out", path}, "0").status, 0);
  const std::string written = ReadFile(path);
  const Expected<RatingFile> rating = ReadRating(written);
  ASSERT_TRUE(rating) << rating.failure().reason;
  ASSERT_EQ(rating->periods.size(), 2u);
  // The bounds in the rating are the dates of the first and last gauging in each period, not the
  // day of the cut: 2005-08-09 and 2006-02-20 lie on either side of 2006-01-01.
  EXPECT_EQ(rating->periods[0].to, "2005-08-09");
  EXPECT_EQ(rating->periods[1].from, "2006-02-20");
  // Five gaugings before the cut and six after it; the undated one belongs to neither.
  EXPECT_EQ(rating->gaugings, 11u);
  EXPECT_EQ(RatingJson(*rating), written);
}

TEST_F(PeriodRunTest, RefusesPeriodsItCannotFit) {
  const std::string dated = WriteFile("dated.csv", TableOf([](const std::string&) { return true; }));
  const std::string undated = WriteFile("undated.csv", "W;Q\n0.52;0.51\n0.8;1.35\n1.1;3.0\n1.8;6.5\n");
  // Unlike --period, a trailing comma is no open end here, and the days must increase. A cut at
  // 1990-01-01 lies before all the dates, so period 1 is empty and all 12 rows, the undated one
  // included, count as left out of it.
  const std::vector<Refusal> cases = {
      {{dated, "--periods", "2005-01-01,2004-01-01"}, 2,
       "qhfit-plot: --periods needs its days in increasing order, not \"2005-01-01,2004-01-01\"\n"},
      {{dated, "--periods", "2005-01-01,"}, 2, "qhfit-plot: --periods needs auto or the days D1,D2,..."},
      {{dated, "--periods", "auto", "--period", ","}, 2, "qhfit-plot: --period and --periods: one or the other\n"},
      {{dated, "--periods", "auto", "--b", "auto", "--view", "loglog", "--svg", "x.svg"}, 2,
       "qhfit-plot: --periods with --b auto has no log-log picture: each period has its own b; give --b B\n"},
      {{undated, "--periods", "auto"}, 1,
       "qhfit-plot: " + undated + ": --periods needs a date column, and this file has none\n"},
      {{dated, "--periods", "1990-01-01"}, 1,
       "qhfit-plot: " + dated + ": period 1: every gauging is left out of the fit: 12 left out by --periods\n"},
  };
  ExpectRefused(cases);
  // A period that fails keeps no rating file: it would be another rating than asked for.
  const std::string path = PathOf("none.json");
  // Period 2 still holds all 11 dated gaugings, yet its fit alone must not be written.
  EXPECT_EQ(RunCommand({dated, "--periods", "1990-01-01", "--rating-out", path}, "0").status, 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Nor a picture or a page of the periods, which would show one less than asked.
  const std::string picture = PathOf("none.svg");
  const std::string page = PathOf("none.html");
  const CommandResult drawn = RunCommand({dated, "--periods", "1990-01-01", "--svg", picture, "--html", page}, "0");
  EXPECT_EQ(drawn.status, 1);
  EXPECT_NE(drawn.err.find(": no picture or page of the periods: period 1 has no fit\n"), std::string::npos)
      << drawn.err;
  EXPECT_FALSE(std::filesystem::exists(picture));
  EXPECT_FALSE(std::filesystem::exists(page));
}

}  // namespace
}  // namespace plot
