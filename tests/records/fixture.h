// What the tests of the record layer share: a fresh folder for the files of
// one test, and the loader's way of counting records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "temp_folder.h"
#include "textio/units.h"

namespace records_test {

using TempFolderTest = test_support::TempFolderTest;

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
