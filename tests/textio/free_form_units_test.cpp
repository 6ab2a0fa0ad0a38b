// The READ statements over real units: records come from the file layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "support/failure_reports.h"
#include "support/random_inputs.h"
#include "support/temp_folder.h"
#include "textio/free_form.h"
#include "textio/units.h"
#include "value_texts.h"

namespace textio {
namespace {

using test_support::kDataUnit;
using test_support::RuntimeError;
using test_support::UnitLine;

constexpr std::int32_t kOtherUnit = 9;

class FreeFormUnitsTest : public test_support::TempFolderTest {
 protected:
  // Connects `unit` to a new file holding `bytes`.
  void Connect(std::int32_t unit, std::string_view bytes) {
    std::string path = WriteFile("unit" + std::to_string(unit) + ".txt", bytes);
    path.resize(100, ' ');
    OpenUnit(unit, path);
  }
};

// Records from a file may be read a block past their end, so plain
// decimals are gathered sixteen bytes at a time: random pairs, with CR LF
// and LF line ends, must still read as the by-rules conversion reads them.
TEST_F(FreeFormUnitsTest, RandomPairsFromAFileReadAsTheByRulesConversionReadsThem) {
  test_support::RandomBits random(10);
  const test_support::PairRecords pairs = test_support::RandomPairRecords(random, 20'000);
  std::string bytes;
  for (const std::string& record : pairs.records) bytes += record + (random.Below(2) == 0 ? "\n" : "\r\n");
  Connect(kDataUnit, bytes);
  test_support::ExpectPairsReadByTheRules(pairs, [] {
    std::pair<double, double> pair;
    BeginFreeFormRead(kDataUnit);
    ReadRealItem(pair.first);
    ReadRealItem(pair.second);
    EndFreeFormRead();
    return pair;
  });
}

TEST_F(FreeFormUnitsTest, PairsFromAFileOneRecordPerRead) {
  Connect(kDataUnit, "naglowek\n12.5 3.75 uwagi\r\n\n1.0\n,2.0 9\n7/\n");
  double x = 0.0;
  double y = 0.0;
  BeginFreeFormRead(kDataUnit);  // the header, passed over whole
  EndFreeFormRead();

  BeginFreeFormRead(kDataUnit);
  ReadRealItem(x);
  ReadRealItem(y);
  EndFreeFormRead();
  EXPECT_EQ(x, 12.5);
  EXPECT_EQ(y, 3.75);

  BeginFreeFormRead(kDataUnit);  // an empty record, then a pair over two
  ReadRealItem(x);
  ReadRealItem(y);
  EndFreeFormRead();
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);

  BeginFreeFormRead(kDataUnit);
  ReadRealItem(x);
  ReadRealItem(y);
  EndFreeFormRead();
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_TRUE(AtEndOfFile(kDataUnit));
}

// Reads that alternate between two units each go on where their own unit
// stopped.
TEST_F(FreeFormUnitsTest, AlternatingUnitsKeepTheirPositions) {
  Connect(kDataUnit, "1 x\n2\n");
  Connect(kOtherUnit, "'a b'\n'c'\n");
  std::int32_t number = 0;
  char text[3] = {};
  BeginFreeFormRead(kDataUnit);
  ReadIntegerItem(number);
  EndFreeFormRead();
  EXPECT_EQ(number, 1);
  BeginFreeFormRead(kOtherUnit);
  ReadTextItem(text, sizeof text);
  EndFreeFormRead();
  EXPECT_EQ(std::string_view(text, 3), "a b");
  BeginFreeFormRead(kDataUnit);
  ReadIntegerItem(number);
  EndFreeFormRead();
  EXPECT_EQ(number, 2);
  BeginFreeFormRead(kOtherUnit);
  ReadTextItem(text, sizeof text);
  EndFreeFormRead();
  EXPECT_EQ(std::string_view(text, 3), "c  ");
}

// GoogleTest runs the suites named DeathTest first, before any thread starts.
class FreeFormUnitsDeathTest : public FreeFormUnitsTest {};

TEST_F(FreeFormUnitsDeathTest, EndOfTheFileEndsTheRun) {
  Connect(kDataUnit, "12.5\n");
  EXPECT_FAILURE_REPORT(
      {
        double x = 0.0;
        double y = 0.0;
        BeginFreeFormRead(kDataUnit);
        ReadRealItem(x);
        ReadRealItem(y);
      },
      RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011"));
}

TEST_F(FreeFormUnitsDeathTest, IllegalCharacterNamesTheUnit) {
  Connect(kOtherUnit, "12.5;3.75\n");
  EXPECT_FAILURE_REPORT(
      {
        double x = 0.0;
        BeginFreeFormRead(kOtherUnit);
        ReadRealItem(x);
      },
      RuntimeError("Illegal character in numeric input") + UnitLine("READ", "9"));
}

}  // namespace
}  // namespace textio
