#include "textio/free_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/failure_reports.h"
#include "support/random_inputs.h"
#include "textio/failure.h"
#include "textio/units.h"
#include "value_texts.h"

namespace textio {
namespace {

using test_support::kDataUnit;
using test_support::RuntimeError;
using test_support::UnitLine;

// A reader over a fixed list of records that, like a file, ends the run when
// a record is asked for past the last one.
class Input {
 public:
  explicit Input(std::vector<std::string> records, std::int32_t unit = kDataUnit)
      : records_(std::move(records)), unit_(unit), reader_([this] { return Next(); }, unit) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  FreeFormReader& reader() { return reader_; }

 private:
  std::string_view Next() {
    if (next_ == records_.size()) {
      ReportFailure(Message::kReadPastEndOfFile, {StatementKind::kRead, unit_});
    }
    return records_[next_++];
  }

  std::vector<std::string> records_;
  std::size_t next_ = 0;
  std::int32_t unit_;
  FreeFormReader reader_;
};

constexpr std::size_t kNameLength = 100;
const std::string kUntouchedName(kNameLength, '#');

// One READ of a text item of length 100 that holds kUntouchedName before.
std::string ReadName(Input& input) {
  std::string name = kUntouchedName;
  input.reader().Begin();
  input.reader().ReadTextItem(name.data(), name.size());
  input.reader().End();
  return name;
}

std::int32_t ReadInteger(Input& input, std::int32_t before) {
  std::int32_t value = before;
  input.reader().Begin();
  input.reader().ReadIntegerItem(value);
  input.reader().End();
  return value;
}

constexpr double kUntouched = -99.0;

struct Pair {
  double x = kUntouched;
  double y = kUntouched;
};

Pair ReadPair(Input& input) {
  Pair pair;
  input.reader().Begin();
  input.reader().ReadRealItem(pair.x);
  input.reader().ReadRealItem(pair.y);
  input.reader().End();
  return pair;
}

std::string Padded(std::string_view text) {
  std::string padded(text);
  padded.resize(kNameLength, ' ');
  return padded;
}

struct TextCase {
  std::vector<std::string> records;
  std::optional<std::string> expected;  // nullopt: a null value
};

TEST(FreeFormTextTest, NameOfLength100) {
  const TextCase cases[] = {
      {{"data.txt"}, "data.txt"},
      {{"   data.txt"}, "data.txt"},
      {{"moje dane.txt"}, "moje"},
      {{"moje\tdane.txt"}, "moje"},
      {{"'moje dane.txt'"}, "moje dane.txt"},
      {{"'it''s.txt'"}, "it's.txt"},
      {{"\"it's.txt\""}, "it's.txt"},
      {{"\"say \"\"hi\"\"\""}, "say \"hi\""},
      {{"it's.txt"}, "it's.txt"},
      {{"'a'b"}, "a"},
      {{"C:/pomiary/h.txt"}, "C:"},
      {{"C:\\pomiary\\h.txt"}, "C:\\pomiary\\h.txt"},
      {{"a,b.txt"}, "a"},
      {{"x*y.txt"}, "y.txt"},
      {{"*.txt"}, "*.txt"},
      {{"2*", "  ", "data.txt"}, "data.txt"},
      {{"", "   ", "data.txt"}, "data.txt"},
      {{"'moje", "dane.txt'"}, "mojedane.txt"},
      {{"'", "", "a'"}, "a"},
      {{"''"}, " "},
      {{std::string(120, 'n')}, std::string(100, 'n')},
      {{"\xE9t\xE9.txt"}, "\xE9t\xE9.txt"},
      {{","}, std::nullopt},
      {{"/"}, std::nullopt},
      {{"  /data.txt"}, std::nullopt},
  };
  for (const TextCase& c : cases) {
    Input input(c.records);
    EXPECT_EQ(ReadName(input), c.expected ? Padded(*c.expected) : kUntouchedName) << c.records[0];
  }
}

TEST(FreeFormTextTest, RepeatedQuotedValueFillsSeveralItems) {
  Input input({"2*'a b' c"});
  char first[4] = {'#', '#', '#', '#'};
  char second[4] = {'#', '#', '#', '#'};
  char third[4] = {'#', '#', '#', '#'};
  input.reader().Begin();
  input.reader().ReadTextItem(first, 4);
  input.reader().ReadTextItem(second, 4);
  input.reader().ReadTextItem(third, 4);
  input.reader().End();
  EXPECT_EQ(std::string_view(first, 4), "a b ");
  EXPECT_EQ(std::string_view(second, 4), "a b ");
  EXPECT_EQ(std::string_view(third, 4), "c   ");
}

// A closing quote, like the last character of an undelimited value, lets
// the record end join a comma that opens the next record.
TEST(FreeFormTextTest, ClosingQuoteAtRecordEndJoinsComma) {
  const struct {
    std::vector<std::string> records;
    std::string_view first;
    std::string_view second;
  } cases[] = {
      {{"'a'", ",'b'"}, "a   ", "b   "}, {{"'a' ", ",'b'"}, "a   ", "####"}, {{"'a'  ,", "'b'"}, "a   ", "b   "},
      {{"'a''b'", "c"}, "a'b ", "c   "}, {{"'a'\"b\""}, "a   ", "b   "},
  };
  for (const auto& c : cases) {
    Input input(c.records);
    char first[4] = {'#', '#', '#', '#'};
    char second[4] = {'#', '#', '#', '#'};
    input.reader().Begin();
    input.reader().ReadTextItem(first, 4);
    input.reader().ReadTextItem(second, 4);
    input.reader().End();
    EXPECT_EQ(std::string_view(first, 4), c.first) << c.records[0];
    EXPECT_EQ(std::string_view(second, 4), c.second) << c.records[0];
  }
}

struct IntegerCase {
  std::vector<std::string> records;
  std::int32_t expected;  // 777: the item kept its value
};

TEST(FreeFormIntegerTest, ModelChoice) {
  const IntegerCase cases[] = {
      {{"1"}, 1},
      {{"+1"}, 1},
      {{"1,2"}, 1},
      {{"1 2"}, 1},
      {{"1/"}, 1},
      {{"2*1"}, 1},
      {{"   1"}, 1},
      {{"-2"}, -2},
      {{"", "2"}, 2},
      {{"+"}, 0},
      {{"- 5"}, 0},
      {{"4294967297"}, 1},
      {{"2147483648"}, -2147483647 - 1},
      {{","}, 777},
      {{"3*,"}, 777},
  };
  for (const IntegerCase& c : cases) {
    Input input(c.records);
    EXPECT_EQ(ReadInteger(input, 777), c.expected) << c.records[0];
  }
}

// A count is built from any characters as code - 48, in 32 bits: x gives 72,
// and 4294967298 wraps to 2.
TEST(FreeFormIntegerTest, RepeatCountTakesAnyCharactersAndWraps) {
  const struct {
    std::string record;
    int repeated;
  } cases[] = {{"x*5 6", 72}, {"4294967298*5 6", 2}, {"-*5 6", 1}};
  for (const auto& c : cases) {
    Input input({c.record});
    std::vector<std::int32_t> items(c.repeated + 1, 777);
    input.reader().Begin();
    for (std::int32_t& item : items) input.reader().ReadIntegerItem(item);
    input.reader().End();
    EXPECT_EQ(std::count(items.begin(), items.end(), 5), c.repeated) << c.record;
    EXPECT_EQ(items.back(), 6) << c.record;
  }
}

struct PairCase {
  std::vector<std::string> records;
  double x;
  double y;  // kUntouched: the item kept its value
};

TEST(FreeFormPairTest, DataRecords) {
  const PairCase cases[] = {
      {{"12.5 3.75"}, 12.5, 3.75},
      {{"12.5,3.75"}, 12.5, 3.75},
      {{"12.5 , 3.75"}, 12.5, 3.75},
      {{"12.5\t3.75"}, 12.5, 3.75},
      {{"12.5 3.75 uwagi"}, 12.5, 3.75},
      {{"12.5 3.75 'unclosed"}, 12.5, 3.75},
      {{"12,5 3,75"}, 12.0, 5.0},
      {{"12.5", "3.75 7.0"}, 12.5, 3.75},
      {{"12.5", "", "  ", "3.75"}, 12.5, 3.75},
      // A comma opening a record joins the record end only when the value
      // ended exactly there.
      {{"12.5", ",3.75"}, 12.5, 3.75},
      {{"12.5", "  ,  3.75"}, 12.5, 3.75},
      {{"12.5  ", ",3.75"}, 12.5, kUntouched},
      {{",3.75"}, kUntouched, 3.75},
      {{"12.5,,3.75"}, 12.5, kUntouched},
      {{"12.5", ",,3.75"}, 12.5, kUntouched},
      // After the joining comma the value may still be records away, and a
      // slash there ends the READ.
      {{"12.5", ",", "", "3.75"}, 12.5, 3.75},
      {{"12.5", ", /3.75"}, 12.5, kUntouched},
      {{"12.5", ",  ", "/3.75"}, 12.5, kUntouched},
      {{"12.5/"}, 12.5, kUntouched},
      {{"12.5 / 3.75"}, 12.5, kUntouched},
      {{"/", "12.5 3.75"}, kUntouched, kUntouched},
      {{"2*1.0"}, 1.0, 1.0},
      {{"2*", "1.0"}, 1.0, 1.0},
      {{"2* 1.0"}, 1.0, 1.0},
      {{"1*5 6"}, 5.0, 6.0},
      {{"0*5 6"}, 5.0, 6.0},
      {{"2*,3"}, kUntouched, kUntouched},
      {{"2*/"}, kUntouched, kUntouched},
      {{"", "1 2"}, 1.0, 2.0},
  };
  for (const PairCase& c : cases) {
    Input input(c.records);
    const Pair pair = ReadPair(input);
    EXPECT_EQ(pair.x, c.x) << c.records[0];
    EXPECT_EQ(pair.y, c.y) << c.records[0];
  }
}

// The mark left by the record end after 1 is still set when the second comma
// comes, so that comma is absorbed and 3 is the third value, not a null.
// The reader gathers plain decimals while it scans them: every pair of
// random values, between random separators, must read as the by-rules
// conversion reads each text. (The same over a file:
// free_form_units_test.cpp.)
TEST(FreeFormPairTest, RandomPairsReadAsTheByRulesConversionReadsThem) {
  test_support::RandomBits random(9);
  const test_support::PairRecords pairs = test_support::RandomPairRecords(random, 20'000);
  Input input(pairs.records);
  test_support::ExpectPairsReadByTheRules(pairs, [&] {
    const Pair pair = ReadPair(input);
    return std::pair(pair.x, pair.y);
  });
}

// A source of records that promises nothing past them: each record fills
// a heap block of its own size exactly, so that a block-wise read past its
// end is an error the address sanitizer reports.
TEST(FreeFormPairTest, RecordsOfOtherSourcesAreNotReadPastTheirEnd) {
  const std::vector<std::string_view> texts = {"4.793196 135.77", "0.5,-12.25", "7", "  3.30"};
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t next = 0;
  FreeFormReader reader(
      [&]() -> std::string_view {
        const std::string_view text = texts[next++];
        blocks.push_back(std::make_unique<char[]>(text.size()));
        std::copy(text.begin(), text.end(), blocks.back().get());
        return {blocks.back().get(), text.size()};
      },
      kDataUnit);
  double values[6] = {};
  reader.Begin();
  for (double& value : values) reader.ReadRealItem(value);
  reader.End();
  const double expected[6] = {4.793196, 135.77, 0.5, -12.25, 7.0, 3.30};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

TEST(FreeFormPairTest, RecordEndMarkLastsUntilACommaAbsorbsIt) {
  Input input({"1", "2 ,,3"});
  double values[3] = {kUntouched, kUntouched, kUntouched};
  input.reader().Begin();
  for (double& value : values) input.reader().ReadRealItem(value);
  input.reader().End();
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 2.0);
  EXPECT_EQ(values[2], 3.0);
}

// One record each: what a READ would take from the next record is null
// instead, and the reader says that it ran out; values keep the dialogue's
// bits, by the block-wise gathering when the records have slack.
struct OneRecordRead {
  double x = kUntouched;
  double y = kUntouched;
  bool x_number = false;
  bool y_number = false;
  bool ran_out = false;
};

// The record in storage of its own with the read-ahead after it.
OneRecordRead ReadOneRecord(FreeFormRecordReader& reader, std::string_view record) {
  std::string storage(record);
  storage.resize(record.size() + kReadAhead);
  OneRecordRead read;
  std::string_view text;
  reader.Begin(ReadAheadText::Promised(std::string_view(storage.data(), record.size())));
  read.x_number = reader.TryReadRealItem(read.x, &text);
  read.y_number = reader.TryReadRealItem(read.y, &text);
  read.ran_out = reader.RanOutOfRecord();
  reader.End();
  return read;
}

TEST(FreeFormOneRecordTest, TheEndOfTheRecordIsAValue) {
  const struct {
    const char* record;
    double x, y;
    bool y_number, ran_out;
  } cases[] = {
      {"12.5 3.75 7", 12.5, 3.75, true, false},    {"12.5", 12.5, kUntouched, true, true},
      {"  ", kUntouched, kUntouched, true, true},  {"2*", kUntouched, kUntouched, true, true},
      {"12.5/", 12.5, kUntouched, true, false},    {"12.5,,3", 12.5, kUntouched, true, false},
      {"12.5 3x", 12.5, kUntouched, false, false}, {"2*4.5", 4.5, 4.5, true, false},
  };
  FreeFormRecordReader reader;
  for (const auto& c : cases) {
    const OneRecordRead read = ReadOneRecord(reader, c.record);
    EXPECT_EQ(read.x, c.x) << c.record;
    EXPECT_EQ(read.y, c.y) << c.record;
    EXPECT_EQ(read.y_number, c.y_number) << c.record;
    EXPECT_EQ(read.ran_out, c.ran_out) << c.record;
  }
}

TEST(FreeFormOneRecordTest, RandomPairsReadAsTheGeneralConversionReadsThem) {
  test_support::RandomBits random(15);
  const test_support::PairRecords pairs = test_support::RandomPairRecords(random, 20'000);
  FreeFormRecordReader reader;
  std::size_t next = 0;
  test_support::ExpectPairsReadByTheRules(pairs, [&] {
    const OneRecordRead read = ReadOneRecord(reader, pairs.records[next++]);
    EXPECT_TRUE(read.x_number && read.y_number && !read.ran_out);
    return std::pair(read.x, read.y);
  });
}

TEST(FreeFormReadTest, EveryReadStartsWithANewRecordAndForgetsTheLast) {
  Input input({"12.5", "3.75 7.0", "3*4", "9", "5", ",6", "'longer name'", "'x'"});
  const Pair first = ReadPair(input);
  EXPECT_EQ(first.x, 12.5);
  EXPECT_EQ(first.y, 3.75);
  // A pending count is dropped with the rest of its record.
  EXPECT_EQ(ReadInteger(input, 777), 4);
  EXPECT_EQ(ReadInteger(input, 777), 9);
  // A READ ending at a record end leaves no mark to join a comma.
  EXPECT_EQ(ReadInteger(input, 777), 5);
  EXPECT_EQ(ReadInteger(input, 777), 777);
  // The value text is reused, so a short value must not keep a long one's tail.
  EXPECT_EQ(ReadName(input), Padded("longer name"));
  EXPECT_EQ(ReadName(input), Padded("x"));
}

TEST(FreeFormReadTest, EmptyReadConsumesOneRecordWhateverItHolds) {
  Input input({"'unclosed", "/,*", "", "   ", "5"});
  for (int i = 0; i < 4; ++i) {
    input.reader().Begin();
    input.reader().End();
  }
  EXPECT_EQ(ReadInteger(input, 777), 5);
}

const std::string kIllegalOnData = RuntimeError("Illegal character in numeric input") + UnitLine("READ", "1011");
const std::string kEndOfData = RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011");

TEST(FreeFormDeathTest, IllegalCharacterInInteger) {
  for (const char* text : {"1.0", "1e0", "abc", "'1'", "0x1"}) {
    EXPECT_FAILURE_REPORT(
        {
          Input input({text});
          ReadInteger(input, 0);
        },
        kIllegalOnData)
        << text;
  }
}

TEST(FreeFormDeathTest, IllegalCharacterInReal) {
  for (const char* text : {"1.5x", "0x10", "12.5;3.75", "'12.5' 3", "12.5 x"}) {
    EXPECT_FAILURE_REPORT(
        {
          Input input({text});
          ReadPair(input);
        },
        kIllegalOnData)
        << text;
  }
}

TEST(FreeFormDeathTest, ReportNamesTheConsoleUnit) {
  EXPECT_FAILURE_REPORT(
      {
        Input input({"abc"}, kDefaultUnit);
        ReadInteger(input, 0);
      },
      RuntimeError("Illegal character in numeric input") + UnitLine("READ", "*"));
}

struct EndCase {
  std::vector<std::string> records;
  bool text;  // a text item, else a pair of reals
};

TEST(FreeFormDeathTest, EndOfRecords) {
  const EndCase cases[] = {
      {{"12.5"}, false},           // the pair's second value is missing
      {{"12.5", "", " "}, false},  // blank records never hold a value
      {{"2*"}, false},             // the count's value is missing
      {{"12.5", ","}, false},      // the joining comma leads on to further records
      {{"'unclosed"}, true},       // a quoted value runs on to the next record
      {{}, false},                 // even an empty READ needs its record
  };
  for (const EndCase& c : cases) {
    EXPECT_FAILURE_REPORT(
        {
          Input input(c.records);
          if (c.text) {
            ReadName(input);
          } else {
            ReadPair(input);
          }
        },
        kEndOfData)
        << (c.records.empty() ? "(no records)" : c.records[0]);
  }
}

}  // namespace
}  // namespace textio
