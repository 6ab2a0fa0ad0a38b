// Records cut from files, the end-of-file query and the unit table, in
// process (the failure paths are in failure_report_test.cpp).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "records_fixture.h"
#include "support/failure_reports.h"
#include "support/observation_texts.h"
#include "support/random_inputs.h"
#include "textio/arrays.h"
#include "textio/units.h"
#include "textio/units_records.h"

namespace records_test {
namespace {

using test_support::kDataUnit;
using test_support::kHeader;
using test_support::kHeaderCrLf;

using RecordsTest = TempFolderTest;

// Every record of a file whose last byte is a LF, and the query after each.
std::vector<std::string> AllRecords(std::int32_t unit) {
  std::vector<std::string> records;
  do {
    records.emplace_back(textio::ReadRecord(unit));
  } while (!textio::AtEndOfFile(unit));
  return records;
}

TEST_F(RecordsTest, CountingPassCountsEveryLineAfterTheHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    int n;
  };
  const Case cases[] = {
      {"LF", std::string(kHeader) + "1 2\n3 4\n5 6\n", 3},
      {"CR LF", std::string(kHeaderCrLf) + "1 2\r\n3 4\r\n5 6\r\n", 3},
      {"two empty lines after the data", std::string(kHeader) + "1 2\n3 4\n5 6\n\n\n", 5},
      {"empty CR LF lines after the data", std::string(kHeaderCrLf) + "1 2\r\n3 4\r\n5 6\r\n\r\n\r\n", 5},
      {"an empty line among the data", std::string(kHeader) + "1 2\n\n5 6\n", 3},
      {"a line of blanks", std::string(kHeader) + "1 2\n   \n", 2},
      {"one data line", std::string(kHeader) + "1 2\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    textio::OpenUnit(kDataUnit, NameText(WriteFile("data.txt", c.bytes)));
    EXPECT_EQ(CountLikeLoader(kDataUnit), c.n);
    textio::CloseUnit(kDataUnit);
  }
}

TEST_F(RecordsTest, CountingPassOverManyChunks) {
  // 9-byte lines put the chunk boundaries at every offset of a line, between
  // CR and LF included.
  std::string bytes(kHeaderCrLf);
  for (int i = 0; i < 100000; ++i) bytes += "1.0 2.0\r\n";
  textio::OpenUnit(kDataUnit, NameText(WriteFile("data.txt", bytes)));
  EXPECT_EQ(CountLikeLoader(kDataUnit), 100000);
  textio::CloseUnit(kDataUnit);

  textio::OpenUnit(kDataUnit, NameText(PathOf("data.txt")));
  for (int i = 0; i < 6; ++i) textio::ReadRecord(kDataUnit);
  for (int i = 0; i < 100000; ++i) {
    std::string_view record = textio::ReadRecord(kDataUnit);
    if (record != "1.0 2.0") FAIL() << "record " << i << ": \"" << record << '"';
  }
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
}

TEST_F(RecordsTest, ChunkWiseCountEqualsTheRecordWiseLoop) {
  // The record-wise loop of the count pass, and where it leaves the unit.
  auto count_record_wise = [](std::int32_t unit) {
    std::int32_t n = 0;
    do {
      textio::SkipRecord(unit);
      n = textio::CountOneMoreRecord(n);
    } while (!textio::AtEndOfFile(unit));
    return n;
  };
  test_support::RandomBits random(18);
  std::string random_lines(kHeader);
  while (random_lines.size() < 200'000) {
    random_lines.append(random.Below(50) == 0 ? 9000 + random.Below(9000) : random.Below(30), '7');
    random_lines += random.Below(2) == 0 ? "\r\n" : "\n";
  }
  std::string nine_byte_lines(kHeaderCrLf);
  for (int i = 0; i < 30'000; ++i) nine_byte_lines += "1.0 2.0\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"one data line", std::string(kHeader) + "1 2\n"},
      {"empty lines at the end", std::string(kHeader) + "1 2\n\n\n"},
      {"9-byte lines over many chunks", nine_byte_lines},
      {"random lines, some longer than a chunk", random_lines},
      {"a LF as the last byte of the first chunk",
       std::string(kHeader) + std::string(8191 - kHeader.size(), 'x') + "\n1 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = NameText(WriteFile("data.txt", c.bytes));
    textio::OpenUnit(kDataUnit, name);
    for (int i = 0; i < 6; ++i) textio::SkipRecord(kDataUnit);
    const std::int32_t expected = count_record_wise(kDataUnit);
    textio::CloseUnit(kDataUnit);
    textio::OpenUnit(kDataUnit, name);
    for (int i = 0; i < 6; ++i) textio::SkipRecord(kDataUnit);
    EXPECT_EQ(textio::CountRecordsToEnd(kDataUnit, 0), expected);
    EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
    textio::CloseUnit(kDataUnit);
  }
}

TEST_F(RecordsTest, ChunkWiseCountSeesBytesAddedAsTheRecordWiseLoopDoes) {
  // Bytes added after the first chunk was read: the size is asked for at
  // the same records, so the same of them are counted.
  auto count_with_bytes_added = [&](bool chunk_wise) {
    const std::string name = NameText(WriteFile("data.txt", std::string(kHeader) + "1 2\n"));
    textio::OpenUnit(kDataUnit, name);
    for (int i = 0; i < 6; ++i) textio::SkipRecord(kDataUnit);
    std::ofstream(PathOf("data.txt"), std::ios::app) << "3 4\n5 6\n" << std::string(20'000, '\n');
    std::int32_t n = 0;
    if (chunk_wise) {
      n = textio::CountRecordsToEnd(kDataUnit, 0);
    } else {
      do {
        textio::SkipRecord(kDataUnit);
        n = textio::CountOneMoreRecord(n);
      } while (!textio::AtEndOfFile(kDataUnit));
    }
    textio::CloseUnit(kDataUnit);
    return n;
  };
  EXPECT_EQ(count_with_bytes_added(true), count_with_bytes_added(false));
}

TEST_F(RecordsTest, LineEndsCarriageReturnsAndTabs) {
  const ScopedTabSize default_width(nullptr);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"TAB after one byte", "a\tb\n", {"a       b"}},
      {"TAB at the start", "\tx\n", {"        x"}},
      {"TAB after three bytes", "abc\td\n", {"abc     d"}},
      {"TAB at a multiple of 8", "12345678\tx\n", {"12345678        x"}},
      {"two TABs", "\t\tx\n", {std::string(16, ' ') + "x"}},
      {"CR inside a line", "1.5\r2.5\n", {"1.52.5"}},
      {"CR before a TAB counts no column", "ab\r\tc\n", {"ab      c"}},
      {"lone CRs end nothing", "a\rb\rc\n", {"abc"}},
      {"CR CR LF", "a\r\r\nb\n", {"a", "b"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"blanks kept", "  x  \n", {"  x  "}},
      {"NUL and Ctrl+Z are bytes", std::string("a\0b\x1a\n", 5), {std::string("a\0b\x1a", 4)}},
      {"bytes above 127", "\xe9\xff\n", {"\xe9\xff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    textio::OpenUnit(kDataUnit, NameText(WriteFile("lines.txt", c.bytes)));
    EXPECT_EQ(AllRecords(kDataUnit), c.records);
    textio::CloseUnit(kDataUnit);
  }
}

TEST_F(RecordsTest, RecordsLongerThanTheBufferAndAcrossChunks) {
  const ScopedTabSize default_width(nullptr);
  const std::string x20000(20000, 'x');
  const std::string x8191(8191, 'x');
  const std::string x8189(8189, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"a line of 20000 bytes, then short ones", x20000 + "\nab\n" + x20000 + "y\n", {x20000, "ab", x20000 + "y"}},
      {"a TAB widened to 20000 bytes and more", std::string(19999, 'z') + "\tq\n", {std::string(19999, 'z') + " q"}},
      {"LF as the last byte of the first chunk", x8191 + "\n", {x8191}},
      {"CR ends the first chunk, LF starts the second", x8191 + "\r\ny\n", {x8191, "y"}},
      {"TAB starts the second chunk: columns count from the record", x8189 + "\nab\tc\n", {x8189, "ab      c"}},
      {"a record crossing the boundary",
       std::string(8000, 'p') + "\n" + std::string(500, 'q') + "\n",
       {std::string(8000, 'p'), std::string(500, 'q')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    textio::OpenUnit(kDataUnit, NameText(WriteFile("long.txt", c.bytes)));
    EXPECT_EQ(AllRecords(kDataUnit), c.records);
    textio::CloseUnit(kDataUnit);
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define QHFIT_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QHFIT_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef QHFIT_ALLOCATION_HOOKS
// The address sanitizer's runtime calls these on every allocation and
// release, a reallocation included (it never resizes in place).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

std::atomic<bool> counting_blocks{false};
std::atomic<int> large_blocks{0};

void CountLargeBlock(const volatile void*, std::size_t size) {
  if (counting_blocks && size >= (std::size_t{64} << 10)) ++large_blocks;
}

void IgnoreRelease(const volatile void*) {}
#endif

TEST_F(RecordsTest, LongRecordGrowsTheBufferGeometrically) {
  // In fixed steps, an 8 MiB record would take about a thousand blocks of
  // 64 KiB or more, each copied from the last: quadratic in the length of
  // the record wherever the heap cannot resize a block in place.
#ifndef QHFIT_ALLOCATION_HOOKS
  GTEST_SKIP() << "the allocations are counted through the address sanitizer";
#else
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountLargeBlock, IgnoreRelease) != 0;
  ASSERT_TRUE(installed);
  const std::string line(std::size_t{8} << 20, 'x');
  textio::OpenUnit(kDataUnit, NameText(WriteFile("long.txt", line + "\n" + line + "y\n")));
  large_blocks = 0;
  counting_blocks = true;
  std::string_view first = textio::ReadRecord(kDataUnit);
  counting_blocks = false;
  EXPECT_LE(large_blocks, 16);
  EXPECT_TRUE(first == line);

  large_blocks = 0;
  counting_blocks = true;
  std::string_view second = textio::ReadRecord(kDataUnit);
  counting_blocks = false;
  EXPECT_LE(large_blocks, 2) << "the buffer is kept from record to record";
  EXPECT_TRUE(second == line + "y");
#endif
}

TEST_F(RecordsTest, QueryTurnsTrueWithTheLastLineEnd) {
  textio::OpenUnit(kDataUnit, NameText(WriteFile("empty.txt", "")));
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
  textio::CloseUnit(kDataUnit);

  textio::OpenUnit(kDataUnit, NameText(WriteFile("two.txt", "a\r\nb\r\n")));
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit));
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit)) << "the query must change nothing";
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "b");
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
  textio::CloseUnit(kDataUnit);

  textio::OpenUnit(kDataUnit, NameText(WriteFile("tail.txt", "a\n  ")));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit)) << "bytes after the last LF";
}

TEST_F(RecordsTest, QuerySeesBytesAddedDuringTheRun) {
  std::string path = WriteFile("growing.txt", "a\n");
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
  std::ofstream(path, std::ios::binary | std::ios::app) << "b\n";
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "b");
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
}

TEST_F(RecordsTest, ReopenStartsAtTheFirstLineAgain) {
  std::string path = WriteFile("data.txt", "first\nsecond\n");
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "first");
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "second");
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
  textio::CloseUnit(kDataUnit);

  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_FALSE(textio::AtEndOfFile(kDataUnit));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "first");
}

TEST_F(RecordsTest, NamesAreTrimmedOfBlanksOnly) {
  std::string path = WriteFile("data.txt", "x\n");
  const std::string names[] = {
      NameText("  " + path), path, "   " + path + "  ",
      path + std::string("\0junk", 5),  // the system sees the name up to its NUL
  };
  for (const std::string& name : names) {
    SCOPED_TRACE('"' + name + '"');
    textio::OpenUnit(kDataUnit, name);
    EXPECT_EQ(textio::ReadRecord(kDataUnit), "x");
    textio::CloseUnit(kDataUnit);
  }
}

TEST_F(RecordsTest, MissingFileIsCreatedEmptyAndLeft) {
  std::string path = PathOf("new.txt");
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));
  textio::CloseUnit(kDataUnit);
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(RecordsTest, OpenAndCloseLeaveAnExistingFileUnchanged) {
  std::string path = WriteFile("data.txt", "keep\r\nme\r\n");
  textio::OpenUnit(kDataUnit, NameText(path));
  textio::ReadRecord(kDataUnit);
  textio::CloseUnit(kDataUnit);
  textio::OpenUnit(kDataUnit, NameText(path));
  textio::CloseAllUnits();
  EXPECT_EQ(ReadFile(path), "keep\r\nme\r\n");
}

// Records handed out where they lie in the chunk and records gathered
// across chunks, with CRs and TABs anywhere (also split from their LF by a
// chunk boundary): every one as the rules cut it, by ReadRecord and by its
// by-rules side, which gathers every record.
TEST_F(RecordsTest, RandomLinesAcrossChunksAreCutByTheRules) {
  const ScopedTabSize default_width(nullptr);
  test_support::RandomBits random(11);
  const std::string_view bytes = " 7.,x\t\r\r";
  std::string file;
  std::vector<std::string> expected;
  while (file.size() < 300'000) {
    const std::uint64_t length = random.Below(40) == 0 ? 8000 + random.Below(12'000) : random.Below(40);
    std::string record;
    for (std::uint64_t i = 0; i < length; ++i) {
      const char c = bytes[random.Below(bytes.size())];
      file += c;
      if (c == '\t') {
        record.append(8 - record.size() % 8, ' ');
      } else if (c != '\r') {
        record += c;
      }
    }
    if (random.Below(2) == 0) file += '\r';
    file += '\n';
    expected.push_back(record);
  }
  const std::string name = NameText(WriteFile("data.txt", file));
  textio::OpenUnit(kDataUnit, name);
  const std::vector<std::string> records = AllRecords(kDataUnit);
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i], expected[i]) << "record " << i;

  constexpr std::int32_t kOtherUnit = kDataUnit + 1;
  textio::OpenUnit(kOtherUnit, name);
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(textio::ReadRecordByRules(kOtherUnit), expected[i]) << "record " << i;
  EXPECT_TRUE(textio::AtEndOfFile(kOtherUnit));
}

TEST_F(RecordsTest, UnitsKeepTheirOwnFilesAndPositions) {
  textio::OpenUnit(9, NameText(WriteFile("nine.txt", "n1\nn2\n")));
  textio::OpenUnit(kDataUnit, NameText(WriteFile("data.txt", "d1\nd2\n")));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "d1");
  EXPECT_EQ(textio::ReadRecord(9), "n1");
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "d2");
  textio::CloseUnit(9);
  textio::CloseUnit(9);  // an unconnected unit: nothing happens
  textio::CloseUnit(77);
  EXPECT_TRUE(textio::AtEndOfFile(kDataUnit));

  // Connecting a connected unit again starts afresh on the new file.
  textio::OpenUnit(kDataUnit, NameText(PathOf("nine.txt")));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "n1");
}

TEST_F(RecordsTest, TabWidthIsTakenAgainAfterCloseAllUnits) {
  const ScopedTabSize four("4");
  std::string path = WriteFile("tab.txt", "a\tb\n");
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a   b");
  ScopedTabSize::Set("2");
  textio::CloseUnit(kDataUnit);
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a   b") << "fixed for the rest of the run";
  textio::CloseAllUnits();
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a b");
}

TEST_F(RecordsTest, CloseAllUnitsThenStartAgain) {
  std::string path = WriteFile("data.txt", "a\nb\n");
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
  textio::CloseAllUnits();
  textio::CloseAllUnits();
  textio::CloseUnit(kDataUnit);  // unconnected by now: nothing happens
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
}

}  // namespace
}  // namespace records_test
