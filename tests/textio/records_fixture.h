// What the tests of the record layer share: a fresh folder for the files of
// one test, a chosen TABSIZE, and the loader's way of counting records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/temp_folder.h"
#include "textio/units.h"

namespace records_test {

using TempFolderTest = test_support::TempFolderTest;

// The name as the program passes it: a text of 100 characters, blank-padded.
inline std::string NameText(std::string_view name) {
  std::string text(name);
  if (text.size() < 100) text.resize(100, ' ');
  return text;
}

// TABSIZE as a test needs it (nullptr: unset) until the end of the scope,
// then as it was: the units layer reads it at the first connection of a run.
class ScopedTabSize {
 public:
  explicit ScopedTabSize(const char* value) {
    if (const char* before = std::getenv("TABSIZE")) before_ = before;
    Set(value);
  }
  ~ScopedTabSize() { Set(before_ ? before_->c_str() : nullptr); }
  ScopedTabSize(const ScopedTabSize&) = delete;
  ScopedTabSize& operator=(const ScopedTabSize&) = delete;

  static void Set(const char* value) {
    if (value == nullptr) {
      unsetenv("TABSIZE");
    } else {
      setenv("TABSIZE", value, 1);
    }
  }

 private:
  std::optional<std::string> before_;
};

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
