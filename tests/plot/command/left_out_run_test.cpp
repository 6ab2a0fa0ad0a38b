/*
 * Runs the whole command on files in a temporary folder and checks that gaugings left out, by the
 * line numbers of --exclude or by a flag column, change the fit as if their rows had never been
 * written. The first test builds the same gaugings as an observation file and as a table, each
 * with and without the rows in question, and compares the fitted part of the JSON byte for byte.
 * It then checks the counts in text, CSV and SVG, and the joining of several files. The second
 * test makes sure that a run with nothing left out shows none of the extra fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/command/command.h"
#include "support/temp_folder.h"
#include "support/text_counts.h"

namespace plot {
namespace {

using test_support::CountOf;

class LeftOutRunTest : public test_support::TempFolderTest {
 protected:
  // The JSON of a run from its models on: what the fit gave, without the
  // file's name, its reading and the count of what was left out.
  std::string Fitted(const std::vector<std::string>& arguments) {
    const CommandResult result = RunCommand(arguments, "0");
    EXPECT_EQ(result.status, 0) << result.err;
    // A run with nothing left out has no "left_out" key, so the slice then ends at the last
    // closing brace instead. Both kinds of run give the same text only while that key comes
    // straight after the fit.
    const std::size_t from = result.out.find("\"power\":");
    const std::size_t to = result.out.find(",\"left_out\":");
    EXPECT_NE(from, std::string::npos) << result.out;
    return result.out.substr(from, (to == std::string::npos ? result.out.rfind('}') : to) - from);
  }
};

// Gaugings on a curve with two that lie off it, on lines 9, 12 and 13 of the
// observation file (rows 4, 7 and 8 of the table).
const std::vector<std::pair<std::string, std::string>> kGaugings = {
    {"0.52", "1.31"}, {"0.61", "1.95"}, {"0.83", "3.4"},  {"0.9", "9.7"},   {"1.04", "5.62"}, {"1.22", "7.9"},
    {"1.4", "2.2"},   {"1.41", "10.4"}, {"1.77", "16.3"}, {"2.05", "21.2"}, {"2.4", "28.8"},  {"2.9", "41.5"}};
const std::vector<std::size_t> kOff = {2, 5, 6};

TEST_F(LeftOutRunTest, FitWithLinesLeftOutIsTheFitOfTheFileWithoutThem) {
  std::string all = "Station\n\n\n\n\n H Q\n";
  std::string kept = all;
  std::string table = "W;Q;use\n";
  std::string kept_table = table;
  for (std::size_t i = 0; i < kGaugings.size(); ++i) {
    const std::string line = kGaugings[i].first + " " + kGaugings[i].second + "\n";
    const bool off = std::find(kOff.begin(), kOff.end(), i) != kOff.end();
    all += line;
    const std::string row = kGaugings[i].first + ";" + kGaugings[i].second + ";";
    // The full table says tak and nie, the kept one 1, so the comparison also covers different
    // words for the same flag.
    table += row + (off ? "nie\n" : "tak\n");
    if (!off) {
      kept += line;
      kept_table += row + "1\n";
    }
  }
  const std::string file = WriteFile("all.txt", all);
  const std::string without = WriteFile("kept.txt", kept);
  const std::string flagged = WriteFile("flagged.csv", table);
  const std::string flagged_without = WriteFile("kept.csv", kept_table);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--model", "both", "--b", "auto", "--table", "0.25"},
        std::vector<std::string>{"--b", "0.1", "--table", "0.5", "--table-range", "0,4"}}) {
    // Appends the shared options after the file and its exclusions, so that two runs differ only
    // in how the rows are left out.
    auto run = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.end(), options.begin(), options.end());
      arguments.insert(arguments.end(), {"--format", "json"});
      return Fitted(arguments);
    };
    const std::string expected = run({without});
    EXPECT_EQ(run({file, "--exclude", "9,12-13"}), expected);
    // The same three lines in another order, one of them as a range of a single line.
    EXPECT_EQ(run({file, "--exclude", "13,12,9-9"}), expected);
    EXPECT_EQ(run({flagged}), run({flagged_without}));
    EXPECT_EQ(run({flagged}), expected);
  }
  const CommandResult text = RunCommand({file, "--exclude", "9,12-13"}, "0");
  EXPECT_NE(text.out.find("gaugings                    9, 3 left out by --exclude\n"), std::string::npos) << text.out;
  const CommandResult csv = RunCommand({flagged, "--format", "csv"}, "0");
  EXPECT_NE(csv.out.find(",left_out_by_exclude,left_out_by_flag,flag_field\n"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",power,9,"), std::string::npos) << csv.out;
  // None by --exclude, three by the flag, and the flag in field 3 counted from 1.
  EXPECT_NE(csv.out.find(",0,3,3\n"), std::string::npos) << csv.out;

  // The picture draws every gauging, those left out hollow.
  const std::string svg = PathOf("all.svg");
  ASSERT_EQ(RunCommand({file, "--exclude", "9,12-13", "--svg", svg}, "0").status, 0);
  const std::string picture = ReadFile(svg);
  // The closing quote in the searched text keeps the plain class from matching the left-out one,
  // so 3 and 9 add up to the 12 gaugings.
  EXPECT_EQ(CountOf(picture, "class=\"gauging left-out\""), 3u);
  EXPECT_EQ(CountOf(picture, "class=\"gauging\""), 9u);
  EXPECT_NE(picture.find("9 gaugings, 3 left out (hollow)"), std::string::npos);
  EXPECT_NE(picture.find("3 gaugings left out of the fit"), std::string::npos);

  // FILEs with other columns share one header, their rows empty where they lack one.
  const CommandResult joined = RunCommand({without, flagged, without, "--format", "csv"}, "0");
  EXPECT_EQ(CountOf(joined.out, "file,title,"), 1u) << joined.out;
  EXPECT_EQ(CountOf(joined.out, ",0,3,3\n"), 1u) << joined.out;
  // The two files without a flag column lack the last three fields, so their rows end in three
  // commas.
  EXPECT_EQ(CountOf(joined.out, ",,,\n"), 2u) << joined.out;
  EXPECT_EQ(CountOf(RunCommand({without, without, "--format", "csv"}, "0").out, "file,title,"), 1u);
}

TEST_F(LeftOutRunTest, RunsWithNothingLeftOutKeepTheirBytes) {
  // The third column holds remarks and must not be taken for a flag.
  const std::string file = WriteFile("plain.csv", "W;Q;uwagi\n0.5;1.3;a\n0.8;3.1;b\n1.2;7;c\n1.9;16.4;d\n");
  for (const char* format : {"text", "csv", "json"}) {
    const CommandResult result = RunCommand({file, "--format", format}, "0");
    EXPECT_EQ(result.out.find("left_out_by"), std::string::npos) << format;
    EXPECT_EQ(result.out.find("\"left_out\""), std::string::npos) << format;
  }
}

}  // namespace
}  // namespace plot
