/*
 * Checks how the name of a station file becomes the name of its SVG picture, and that two files
 * whose pictures would share a name are found before one could overwrite the other.
 */
#include "plot/command/picture_names.h"

#include <gtest/gtest.h>

namespace plot {
namespace {

// The folder is cut at either kind of slash and the last extension replaced, so "..\..\x.y.txt"
// gives "x.y.svg". Each unusable character becomes one underscore, and Windows device names get
// one appended.
TEST(PictureNamesTest, NamesStayInsideTheFolderAndAreValidEverywhere) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {
      {"Biala.csv", "Biala.svg"},
      {"data/2024/Biala.csv", "Biala.svg"},
      {"..\\..\\x.y.txt", "x.y.svg"},
      {"/etc/passwd", "passwd.svg"},
      {"../../../tmp/evil", "evil.svg"},
      {"a:b?<c>|\"*.txt", "a_b__c____.svg"},
      {"tab\there\x01.txt", "tab_here_.svg"},
      {"..", "station.svg"},
      {"dir/", "station.svg"},
      {"", "station.svg"},
      {".wisla", ".wisla.svg"},
      {"nul.txt", "nul_.svg"},
      {"COM3.csv", "COM3_.svg"},
      {"com0.csv", "com0_.svg"},
      {"LPT0.txt", "LPT0_.svg"},
      {"CONOUT$.txt", "CONOUT$_.svg"},
      {"conin$", "conin$_.svg"},
      {"COM\xC2\xB9.txt", "COM\xC2\xB9_.svg"},
      {"lpt\xB3", "lpt\xB3_.svg"},
      {"COM\xC2\xB9x.txt", "COM\xC2\xB9x.svg"},
      {"console.csv", "console.svg"},
      {"Bia\xC5\x82"
       "a.txt",
       "Bia\xC5\x82"
       "a.svg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureName(c.file), c.name) << c.file;
  EXPECT_EQ(PicturePath("out", "data/Biala.csv"), "out/Biala.svg");
  EXPECT_EQ(PicturePath("out/", "Biala.csv"), "out/Biala.svg");
}

TEST(PictureNamesTest, TwoFilesOfOneNameAreFound) {
  EXPECT_EQ(SamePictureName({"a.txt", "b.txt", "c.csv"}), std::nullopt);
  // The result is the positions of the two files; "d" and "D" count as one name.
  EXPECT_EQ(SamePictureName({"a.txt", "x/d.txt", "y/D.csv"}), std::make_pair(std::size_t{1}, std::size_t{2}));
  // These names clash only once the colon has been replaced.
  EXPECT_EQ(SamePictureName({"a:b.txt", "a_b.txt"}), std::make_pair(std::size_t{0}, std::size_t{1}));
}

}  // namespace
}  // namespace plot
