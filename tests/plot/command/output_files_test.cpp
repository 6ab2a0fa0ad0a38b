#include "plot/command/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace plot {
namespace {

class OutputFilesTest : public test_support::TempFolderTest {};

// One file under other names is found; a file that is not there, or another
// file, is not.
TEST_F(OutputFilesTest, FindsEachFileUnderAnyOfItsNames) {
  const std::string a = WriteFile("a.txt", "1 2\n");
  const std::string b = WriteFile("b.txt", "1 2\n");
  std::filesystem::create_directory(PathOf("sub"));
  std::filesystem::create_hard_link(b, PathOf("hard.txt"));
  std::filesystem::create_symlink(a, PathOf("link.txt"));
  const FileIdentities identities({a, b, PathOf("missing.txt")});
  const struct {
    std::string path;
    std::optional<std::size_t> found;
  } cases[] = {
      {a, 0},
      {PathOf("sub/../b.txt"), 1},
      {PathOf("hard.txt"), 1},
      {PathOf("link.txt"), 0},
      {PathOf("missing.txt"), std::nullopt},
      {WriteFile("c.txt", "1 2\n"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(identities.Find(c.path), c.found) << c.path;
}

// Outputs compared as files: both there and one file, or both new under one
// name (in any case); never a file that is there and one that is not.
TEST_F(OutputFilesTest, OutputsThatAreOneFile) {
  const std::string there = WriteFile("x.out", "old");
  std::filesystem::create_directory(PathOf("d"));
  const struct {
    std::string first, second;
    bool same;
  } cases[] = {
      {there, PathOf("./x.out"), true},
      {there, PathOf("d/../x.out"), true},
      {PathOf("d/s.svg"), PathOf("d/./s.svg"), true},
      {PathOf("d/s.svg"), PathOf("d/S.SVG"), true},
      {PathOf("new/s.svg"), PathOf("new/../new/s.svg"), true},
      {there, PathOf("d/x.out"), false},
      {PathOf("d/s.svg"), PathOf("d/t.svg"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputFileOf(c.first) == OutputFileOf(c.second), c.same) << c.first << " " << c.second;
  }
}

}  // namespace
}  // namespace plot
