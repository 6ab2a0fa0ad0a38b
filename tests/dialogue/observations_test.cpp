#include "dialogue/observations.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

class ObservationsTest : public test_support::TempFolderTest {
 protected:
  void TearDown() override {
    dialogue::forget_observations();
    TempFolderTest::TearDown();
  }
};

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The data check as the user sees it: the count as a free-form integer, the
// headings right-aligned over their columns, one line per pair with the
// values rounded to three decimals.
TEST_F(ObservationsTest, DataCheckListsTheCountAndEveryPair) {
  const std::string path = WriteFile("gaugings.txt",
                                     "station\nriver\n\n\nH Q\n----\n"
                                     "0.5 1.25\n12.3456 7\r\n-0.25,2500.125\n");
  dialogue::load_observations(path);
  ::testing::internal::CaptureStdout();
  dialogue::list_observations();
  const std::string listed = ::testing::internal::GetCapturedStdout();
  const std::string lines[] = {
      " data check",
      " number of points: " + Blanks(11) + "3",
      " " + Blanks(9) + "i" + Blanks(14) + "x" + Blanks(14) + "y",
      " " + Blanks(9) + "1" + Blanks(10) + "0.500" + Blanks(10) + "1.250",
      " " + Blanks(9) + "2" + Blanks(9) + "12.346" + Blanks(10) + "7.000",
      " " + Blanks(9) + "3" + Blanks(9) + "-0.250" + Blanks(7) + "2500.125",
  };
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(listed, expected);
}

}  // namespace
