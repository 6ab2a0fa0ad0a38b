// A fresh folder for the files of one test. Tests run in parallel, each in
// its own process, so no two may share a file name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "textio/failure.h"

namespace test_support {

// The folder is removed with everything in it when the test ends, after the
// run's cleanups have closed every unit.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      folder_ = base / ("qhfit-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder_));
  }

  void TearDown() override {
    textio::CleanUpRun();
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

}  // namespace test_support
