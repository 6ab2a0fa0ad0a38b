/*
 * Tests how a station is read from bytes or from a path, where the content or the table setting
 * decides between an observation file and a table. ParseStation and LoadStation fill a Station
 * passed in and return only success or a failure, so the warnings and the table flag can be
 * checked even after a failure. Small helpers flatten the outcome into a bool, a list of line
 * numbers and a list of strings, which the tests then compare whole.
 */
#include "plot/input/station_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace plot {
namespace {

std::vector<int> LinesOf(const Station& station) {
  std::vector<int> lines;
  for (std::size_t i = 0; i < station.gaugings.h.size(); ++i) lines.push_back(GaugingLine(station, i));
  return lines;
}

// Puts line and text in one string, so that a single comparison of vectors checks number, order
// and wording, and gtest prints a mismatch readably.
std::vector<std::string> Listed(const std::vector<ReadWarning>& warnings) {
  std::vector<std::string> listed;
  for (const ReadWarning& w : warnings) listed.push_back(std::to_string(w.line) + ": " + w.text);
  return listed;
}

// True when done; false with the failure in `problem`.
bool Done(Expected<void> result, Failure& problem) {
  if (result) return true;
  problem = std::move(result).failure();
  return false;
}

TEST(ParseStationTest, ObservationFileWithMarkCodePageAndWarnings) {
  // Starts with the UTF-8 byte order mark, yet the lone byte B3 is not valid UTF-8 and must come
  // out as ł. The mark and the outer blanks must be gone from the title. The literal is split
  // after \xB3 because the letter a would be taken as one more hex digit.
  const std::string bytes =
      "\xEF\xBB\xBF  Stacja Bia\xB3"
      "a \r\n"
      "rok 2024\r\n"
      "\r\n"
      "\r\n"
      "0.60 3.93\r\n"
      "H [m]  Q [m3/s]\r\n"
      "0.65 4.46\r\n"
      "12,5 3,75\r\n";
  Station station;
  Failure problem;
  ASSERT_TRUE(Done(ParseStation(bytes, {}, station), problem)) << problem.reason;
  EXPECT_FALSE(station.table);
  EXPECT_EQ(station.gaugings.title, "Stacja Biała");
  EXPECT_EQ(station.gaugings.h_unit, "m");
  EXPECT_EQ(LinesOf(station), (std::vector<int>{7, 8}));
  EXPECT_EQ(station.gaugings.q[1], 5.0);  // as the dialogue reads "12,5 3,75"
  EXPECT_EQ(Listed(station.warnings),
            (std::vector<std::string>{
                "5: the header line \"0.60 3.93\" reads as a gauging, but the 6 header lines are skipped unread: is "
                "a gauging lost?",
                "8: \"12,5 3,75\" looks like numbers with decimal commas, but a comma separates two values in an "
                "observation file; write decimal points"}));
}

TEST(ParseStationTest, WarningsStayWhenTheFileFails) {
  Station station;
  Failure problem;
  EXPECT_FALSE(Done(ParseStation("a\nb\nc\nd\ne\nf\n1,5 2,5\n1 x\n", {}, station), problem));
  EXPECT_EQ(problem.line, 8);
  ASSERT_EQ(station.warnings.size(), 1u);
  EXPECT_EQ(station.warnings[0].line, 7);
}

TEST(ParseStationTest, TablesByContentOrByChoice) {
  const struct {
    // A std::string because the UTF-16 case is full of NUL bytes, which would end a C string. Its
    // length of 26 is given by hand and must follow any change to the text.
    std::string bytes;
    // csv is what the caller asks for, table what the reading settles on; they differ where the
    // content alone shows a table.
    bool csv;
    bool table;
    std::vector<int> lines;
    std::vector<std::string> warnings;
  } cases[] = {
      {"W;Q\n0,65;4,46\n0,68;\n0,7;5\n", false, true, {2, 4}, {"3: row left out: no value for Q (field 2)"}},
      {"a\nb\nc\nd\ne\nH,Q\n1,2\n3,4\n", false, false, {7, 8}, {}},
      {"a\nb\nc\nd\ne\nH;Q\n1;2\n3;4\n", true, true, {7, 8}, {}},
      // Dates and semicolons where gaugings would be: a table, its header read.
      {"a\nb\nc\nd\ne\ndate,W,Q\n2019-02-01,0.65,4.46\n", false, true, {7}, {}},
      {"date,W,Q\n2019-02-01,0.65,4.46\n2019-02-03,0.7,5\n", false, true, {2, 3}, {}},
      // A line no gauging line looks like, among gaugings the dialogue reads.
      {"a\nb\nc\nd\ne\nf\n0.65 4.46\n2019-02 4.46\n",
       false,
       false,
       {7, 8},
       {"8: \"2019-02 4.46\" does not start with two numbers as an observation file's gaugings do: is this file a "
        "table? (--csv reads it as one)"}},
      // Spreadsheets' "Unicode text": UTF-16 with tabs.
      {std::string("\xFF\xFEH\0\t\0Q\0\r\0\n\0"
                   "1\0,\0"
                   "5\0\t\0"
                   "2\0\r\0\n\0",
                   26),
       false,
       true,
       {2},
       {}},
  };
  for (const auto& c : cases) {
    StationSettings settings;
    settings.table = c.csv;
    Station station;
    Failure problem;
    EXPECT_TRUE(Done(ParseStation(c.bytes, settings, station), problem)) << c.bytes << problem.reason;
    EXPECT_EQ(station.table, c.table) << c.bytes;
    EXPECT_EQ(LinesOf(station), c.lines) << c.bytes;
    EXPECT_EQ(Listed(station.warnings), c.warnings) << c.bytes;
  }
}

TEST(ParseStationTest, RowsOfATableWhereGaugingsWouldBeAreRefusedAsATable) {
  Station station;
  Failure problem;
  EXPECT_FALSE(Done(ParseStation("a\nb\nc\nd\ne\nf\n21.11.1986;0,822;4,46\n", {}, station), problem));
  EXPECT_TRUE(station.table);
  EXPECT_EQ(problem.line, 7);
  // Only the start of the reason and the mention of --columns are fixed, so the wording between
  // them may change.
  EXPECT_TRUE(problem.reason.starts_with("no header row names H and Q, and the first row \"21.11.1986;0,822;4,46\""))
      << problem.reason;
  EXPECT_NE(problem.reason.find("--columns"), std::string::npos) << problem.reason;
}

class LoadStationTest : public test_support::TempFolderTest {};

TEST_F(LoadStationTest, ReadsTheFileOrSaysWhyNot) {
  Station station;
  Failure problem;
  EXPECT_TRUE(Done(LoadStation(WriteFile("biala.csv", "H,Q\n1,2\n"), {}, station), problem)) << problem.reason;
  EXPECT_TRUE(station.table);
  EXPECT_FALSE(Done(LoadStation(PathOf("brak.csv"), {}, station), problem));
  EXPECT_EQ(problem.line, 0);
  // rfind with position 0 tests the prefix alone, so the system's own words after it may differ
  // between platforms.
  EXPECT_EQ(problem.reason.rfind("cannot open: ", 0), 0u) << problem.reason;
  EXPECT_FALSE(Done(LoadStation(PathOf(""), {}, station), problem));
  EXPECT_EQ(problem.reason, "is a folder, not a file");
}

TEST_F(LoadStationTest, ObservationFilesStreamWithTheirWarnings) {
  Station station;
  Failure problem;
  const std::string path = WriteFile("lost.txt",
                                     "Stacja Bia\xB3"
                                     "a\nb\nc\nd\n0.6 3.9\nH Q\n1 2\n1,5 2,5\n");
  ASSERT_TRUE(Done(LoadStation(path, {}, station), problem)) << problem.reason;
  EXPECT_FALSE(station.table);
  EXPECT_EQ(station.gaugings.title, "Stacja Biała");
  EXPECT_EQ(LinesOf(station), (std::vector<int>{7, 8}));
  ASSERT_EQ(station.warnings.size(), 2u);
  EXPECT_EQ(station.warnings[0].line, 5);
  EXPECT_EQ(station.warnings[1].line, 8);
}

#ifndef _WIN32
// Read as a table, a device without line ends stops as an observation file
// does; a FIFO that nobody writes to ends at once.
TEST_F(LoadStationTest, DevicesAndFifosEnd) {
  Station station;
  Failure problem;
  const std::string fifo = PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  StationSettings csv;
  csv.table = true;
  EXPECT_FALSE(Done(LoadStation(fifo, csv, station), problem));
  EXPECT_EQ(problem.reason, "no line holds fields separated by tabs, semicolons or commas");
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  EXPECT_FALSE(Done(LoadStation("/dev/zero", csv, station), problem));
  EXPECT_EQ(problem.line, 1);
  EXPECT_EQ(problem.reason, "the line is longer than 256 MiB: this is no table");
}
#endif

}  // namespace
}  // namespace plot
