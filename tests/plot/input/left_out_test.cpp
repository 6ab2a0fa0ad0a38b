/*
 * Tests how gaugings are chosen to be left out of the fit and what that does to a parsed station.
 * ParseLineList turns the text of --exclude into line ranges, and IsFlagName and FlagValue
 * recognise a flag column and its cells. LeaveOut then moves the chosen gaugings from a Station's
 * gaugings to its left_out, keeping the counts and the line numbers of both groups right.
 * ParseStation has to run first, since LeaveOut works on the lines it recorded.
 */
#include "plot/input/left_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/input/station_file.h"

namespace plot {
namespace {

// Writes the ranges as text, such as "12-12 40-45", so that a case can state them as one string.
std::string Ranges(const std::vector<LineRange>& ranges) {
  std::string text;
  for (const LineRange& r : ranges) text += (text.empty() ? "" : " ") + std::to_string(r.first) + "-" + std::to_string(r.last);
  return text;
}

TEST(LeftOutTest, LineListsAreReadOrRefusedWithTheItemNamed) {
  // The error text need only occur somewhere in the reason. A single number is a range of one
  // line, and 9999999999 is more than a 32-bit int holds.
  const struct {
    const char* text;
    const char* ranges;  // null: refused
    const char* error;
  } cases[] = {
      {"12", "12-12", nullptr},
      {"12,40-45", "12-12 40-45", nullptr},
      {"40-45,12,12", "40-45 12-12 12-12", nullptr},  // any order, overlaps harmless
      {"7-7", "7-7", nullptr},
      {"007", "7-7", nullptr},
      {"", nullptr, "not \"\""},
      {"0", nullptr, "not \"0\""},
      {"12,,13", nullptr, "not \"12,,13\""},  // an empty item: the whole list named
      {"12,", nullptr, "not \"12,\""},
      {"-5", nullptr, "not \"-5\""},
      {"5-", nullptr, "not \"5-\""},
      {"5-3", nullptr, "a not above b, not \"5-3\""},
      {"1-2-3", nullptr, "not \"1-2-3\""},
      {" 12", nullptr, "not \" 12\""},
      {"1e3", nullptr, "not \"1e3\""},
      {"9999999999", nullptr, "not \"9999999999\""},
  };
  for (const auto& c : cases) {
    const Expected<std::vector<LineRange>> parsed = ParseLineList(c.text);
    if (c.ranges) {
      ASSERT_TRUE(parsed) << c.text << ": " << parsed.failure().reason;
      EXPECT_EQ(Ranges(*parsed), c.ranges) << c.text;
    } else {
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_NE(parsed.failure().reason.find(c.error), std::string::npos) << c.text << ": " << parsed.failure().reason;
    }
  }
}

TEST(LeftOutTest, FlagNamesAndValues) {
  // Names match in any case, beyond ASCII as well, but only in full: "use" is a flag name and
  // "user" is not.
  for (const char* name : {"use", "Used", "INCLUDE", "in_fit", "Flag", "aktywny", "Uwzględniony", "użyty", "används",
                           "KÄYTÖSSÄ", "verwendet", "Utilisé"}) {
    EXPECT_TRUE(IsFlagName(name)) << name;
  }
  for (const char* name : {"user", "uwagi", "status", "Q", "", "användning"}) EXPECT_FALSE(IsFlagName(name)) << name;
  const struct {
    const char* text;
    // FlagValue answers whether the row is left out, so "1" and "yes" give false. An empty cell
    // means used. Words are compared, not numbers, so "0.0" is neither.
    int value;  // 1 left out, 0 used, -1 neither
  } values[] = {{"1", 0}, {"yes", 0}, {" Y ", 0}, {"TRUE", 0}, {"tak", 0}, {"Ja", 0}, {"", 0},
                {"0", 1}, {"no", 1},  {"N", 1},   {"false", 1}, {"Nie", 1}, {"nej", 1}, {"nein", 1},
                {"2", -1}, {"?", -1}, {"x", -1},  {"0.0", -1},  {"yes!", -1}};
  for (const auto& v : values) {
    const std::optional<bool> got = FlagValue(v.text);
    EXPECT_EQ(got ? int{*got} : -1, v.value) << '"' << v.text << '"';
  }
}

constexpr char kHeader[] = "t\n\n\n\n\n    H    Q\n";

TEST(LeftOutTest, LinesWithoutAGaugingFailTheFileNamingTheLine) {
  const std::string observations = std::string(kHeader) + "0.5 1\n0.7 2\n0.9 3\n";  // lines 7 to 9
  const std::string table = "W;Q\n0.5;1\n\n0.7;2\n0.9;x\n1.1;4\n";                  // rows on 2, 4, 6; 3 blank, 5 bad
  const struct {
    const std::string* bytes;
    const char* list;
    int line;            // of the failure, 0 for the file as a whole
    const char* reason;  // empty: done
  } cases[] = {
      {&observations, "7,9", 0, ""},
      {&observations, "6", 6, "which holds no gauging"},
      {&observations, "8-10", 10, "past the last gauging (line 9)"},
      {&observations, "7-9", 0, "every gauging is left out of the fit: 3 left out by --exclude"},
      {&table, "2,6", 0, ""},
      {&table, "1", 1, "which holds no gauging"},
      {&table, "2-4", 3, "which holds no gauging"},
      {&table, "5", 5, "which holds no gauging"},
      {&table, "7", 7, "past the last gauging (line 6)"},
  };
  for (const auto& c : cases) {
    Station station;
    ASSERT_TRUE(ParseStation(*c.bytes, {}, station));
    // Counted before LeaveOut, which may move gaugings between the two groups but must not lose
    // one.
    const std::size_t n = station.gaugings.h.size();
    const Expected<void> left = LeaveOut(station, *ParseLineList(c.list));
    if (*c.reason == '\0') {
      ASSERT_TRUE(left) << c.list << ": " << left.failure().reason;
      EXPECT_EQ(station.left_out.h.size() + station.gaugings.h.size(), n);
      EXPECT_EQ(station.read.excluded, station.left_out.h.size());
      continue;
    }
    ASSERT_FALSE(left) << c.list;
    EXPECT_EQ(left.failure().line, c.line) << c.list;
    EXPECT_NE(left.failure().reason.find(c.reason), std::string::npos) << c.list << ": " << left.failure().reason;
  }
}

TEST(LeftOutTest, FlagColumnAndExcludeLeaveOutTheirRowsAndKeepTheLines) {
  Station station;
  ASSERT_TRUE(ParseStation("data;W;Q;Użyty\n2024-05-02;0.5;1;1\n2024-05-03;0.7;2;nie\n2024-05-04;0.9;3;?\n"
                           "2024-05-05;1.1;4;0\n2024-05-06;1.3;5;\n",
                           {}, station));
  // Counted from 0 here, while the text for the user below says column 4.
  ASSERT_EQ(station.read.flag_column, 3u);
  ASSERT_EQ(station.warnings.size(), 1u);
  EXPECT_EQ(station.warnings[0].line, 4);
  ASSERT_TRUE(LeaveOut(station, {{5, 5}, {2, 2}}));
  EXPECT_EQ(station.read.excluded, 2u);
  EXPECT_EQ(station.read.flagged_off, 1u);  // line 5 counts for --exclude
  EXPECT_EQ(station.gaugings.h, Values({0.9, 1.3}));
  EXPECT_EQ(station.left_out.h, Values({0.5, 0.7, 1.1}));
  // In file order, although the ranges were given as 5 and then 2.
  EXPECT_EQ(station.left_out_lines, std::vector<int>({2, 3, 5}));
  EXPECT_EQ(GaugingLine(station, 1), 6);
  EXPECT_EQ(station.dates.size(), 2u);
  EXPECT_EQ(LeftOutText(station.read), "2 left out by --exclude, 1 by column 4 \"Użyty\"");

  // An observation file's lines follow the gaugings kept.
  ASSERT_TRUE(ParseStation(std::string(kHeader) + "0.5 1\n0.7 2\n0.9 3\n", {}, station));
  ASSERT_TRUE(LeaveOut(station, {{8, 8}}));
  EXPECT_EQ(GaugingLine(station, 0), 7);
  EXPECT_EQ(GaugingLine(station, 1), 9);
}

}  // namespace
}  // namespace plot
