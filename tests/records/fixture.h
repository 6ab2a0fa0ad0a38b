// What the tests of the record layer share: a fresh folder for the files of
// one test, and the loader's way of counting records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "textio/units.h"

namespace records_test {

// The folder is removed with everything in it when the test ends; every unit
// is closed first.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      folder_ = base / ("qhfit-records-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder_));
  }

  void TearDown() override {
    textio::CloseAllUnits();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The path of `name` in the folder.
  std::string PathOf(std::string_view name) const { return (folder_ / name).string(); }

  // Writes `bytes` as the file `name` and returns its path.
  std::string WriteFile(std::string_view name, std::string_view bytes) const {
    std::string path = PathOf(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder_;
};

// The name as the program passes it: a text of 100 characters, blank-padded.
inline std::string NameText(std::string_view name) {
  std::string text(name);
  if (text.size() < 100) text.resize(100, ' ');
  return text;
}

// The loader's counting pass: six records skipped, then a read and the query
// alternately until the query is true.
inline int CountLikeLoader(std::int32_t unit) {
  for (int i = 0; i < 6; ++i) textio::ReadRecord(unit);
  int n = 0;
  do {
    textio::ReadRecord(unit);
    ++n;
  } while (!textio::AtEndOfFile(unit));
  return n;
}

}  // namespace records_test
