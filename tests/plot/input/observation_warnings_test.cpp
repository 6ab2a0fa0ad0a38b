/*
 * Checks which lines ObservationWarnings reports and in what words. A header line is suspect when
 * it reads as two numbers, a data line when its numbers seem to have decimal commas. Lines go in
 * one by one with the number the caller gives, and Warnings() returns what has gathered.
 */
#include "plot/input/observation_warnings.h"

#include <gtest/gtest.h>

namespace plot {
namespace {

// Each text is judged in both roles, with a fresh object for each, since warnings gather. As data,
// "0.65,4.46" is a plain pair, while "12,5 3,75" hints at decimal commas.
TEST(ObservationWarningsTest, WhichLinesAreWarnedOf) {
  const struct {
    const char* text;
    bool header_warned;  // as a header line: a lost gauging
    bool comma_warned;   // as a data line: decimal commas
  } cases[] = {
      {"0.60 3.93", true, false},  {"  0.6,3.93 lod", true, false},
      {"1.5E3\t2", true, false},   {"H [m]  Q [m3/s]", false, false},
      {"rok 2024", false, false},  {"2024", false, false},
      {"1990-2020", false, false}, {"------ ------", false, false},
      {"", false, false},          {"12,5 3,75", true, true},
      {"12,5\t3,75", true, true},  {"1,0;2,0", false, true},
      {"1,5, 2,5", true, true},    {"0.65,4.46", true, false},
      {"0.65, 4.46", true, false}, {"1,5", true, false},
      {"12.5 3.75", true, false},
  };
  for (const auto& c : cases) {
    ObservationWarnings header;
    header.HeaderLine(3, c.text);
    EXPECT_EQ(header.Warnings().size(), c.header_warned ? 1u : 0u) << c.text;
    ObservationWarnings data;
    data.DataLine(7, c.text);
    EXPECT_EQ(data.Warnings().size(), c.comma_warned ? 1u : 0u) << c.text;
  }
}

TEST(ObservationWarningsTest, OneWarningPerHeaderLineAndOneForAllDecimalCommas) {
  ObservationWarnings warnings;
  warnings.HeaderLine(1, "Warta");
  warnings.HeaderLine(6, " 0.60  3.93 ");
  warnings.DataLine(7, "0.65 4.46");
  warnings.DataLine(8, "  12,5 3,75");
  warnings.DataLine(9, "13,5 4,75");
  warnings.DataLine(10, "14,5 5,75");
  const std::vector<ReadWarning> all = warnings.Warnings();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].line, 6);
  EXPECT_EQ(all[0].text,
            "the header line \"0.60  3.93\" reads as a gauging, but the 6 header lines are skipped unread: "
            "is a gauging lost?");
  EXPECT_EQ(all[1].line, 8);
  EXPECT_EQ(all[1].text,
            "\"12,5 3,75\" looks like numbers with decimal commas, but a comma separates two values in an "
            "observation file (2 more lines like it); write decimal points");
}

}  // namespace
}  // namespace plot
