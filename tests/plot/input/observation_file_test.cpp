#include "plot/input/observation_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "plot/input/for_tests.h"
#include "plot/input/header_text.h"
#include "plot/input/record_stream.h"
#include "support/bits.h"
#include "support/temp_folder.h"
#include "textio/numbers.h"

namespace plot {
namespace {

const std::string kHeader = "Warta, Poznan\nrok 2024\n\n\n\n     H [m]    Q [m3/s]\n";

struct Failing {
  const char* data;  // after the header, or the whole file when it starts with '!'
  // Counted from 1 over the whole file, header included; 0 where the failure belongs to the file
  // and to no single line.
  int line;
  const char* reason;
};

TEST(ParseObservationsTest, NamesTheLineAndTheReasonOfEveryFailure) {
  const Failing cases[] = {
      {"0.5 1\n1,2x\n", 8, "not a number: \"2x\" (in \"1,2x\")"},
      {"0.5 1x\n", 7, "not a number: \"1x\" (in \"0.5 1x\")"},
      {"12.5;3.75\n", 7, "not a number: \"12.5;3.75\""},
      {"0.5 1\n\n", 8, "empty line: every line after the header must hold H and Q"},
      {"0.5 1\n   \t\n0.6 2\n", 8, "empty line: every line after the header must hold H and Q"},
      {"0.5\n1.0\n", 7, "only one number on the line: H and Q must stand on the same line"},
      {"2*\n1.0\n", 7, "only one number on the line: H and Q must stand on the same line"},
      {",3.75\n", 7, "no value for H (a comma or slash left it out)"},
      {"12.5/\n", 7, "no value for Q (a comma or slash left it out)"},
      {"inf 1\n", 7, "H is not a finite number: \"inf\""},
      {"1 nan\n", 7, "Q is not a finite number: \"nan\""},
      {"0.5 1\n0.6 2", 8, "the last line has no line end (the file must end with one)"},
      {"0.5 1\n\x1a", 8, "the last line has no line end (the file must end with one)"},
      {"0.5 1\n\r", 8, "the last line has no line end (the file must end with one)"},
      // The dialogue counts the lines before it reads a value.
      {"0.5 1x\n0.6 2", 8, "the last line has no line end (the file must end with one)"},
      {"", 0, "no gaugings after the 6 header lines"},
      {"!a\nb\nc\n", 0, "only 3 lines: 6 header lines and then one gauging per line expected"},
      {"!", 0, "only 0 lines: 6 header lines and then one gauging per line expected"},
      {"!a\n", 0, "only 1 line: 6 header lines and then one gauging per line expected"},
  };
  for (const Failing& c : cases) {
    // The '!' itself is dropped, so "!a\n" is a file of one line and "!" an empty one. For empty
    // data, data[0] is the terminating NUL and the header is added.
    const std::string bytes = c.data[0] == '!' ? std::string(c.data + 1) : kHeader + c.data;
    const Expected<Gaugings> read = ParseObservations(bytes);
    ASSERT_FALSE(read) << c.data;
    EXPECT_EQ(read.failure().line, c.line) << c.data;
    EXPECT_EQ(read.failure().reason, c.reason) << c.data;
  }
}

using test_support::Bits;

// Expected bits come from textio::TextToReal and not from a C++ literal, which may be rounded
// differently in the last bit. EXPECT is used because gtest's ASSERT macros need a function
// returning void; a refused text is reported and the test goes on.
std::uint64_t DialogueBits(const char* text) {
  double value = 0.0;
  EXPECT_TRUE(textio::TextToReal(text, &value)) << text;
  return Bits(value);
}

TEST(ParseObservationsTest, ReadsEveryPairAsTheDialogueDoes) {
  // Separators, a repeat count, a CR inside a line, a comment after the pair,
  // and texts whose bits differ from the correctly rounded value.
  const std::string bytes = kHeader +
                            "0.65 4.46\r\n"
                            "\t0.68,5.35 uwagi: lod\n"
                            "2*1.5\n"
                            "1.5+3 2.5E-3\n"
                            "1.5\r2.5 7\n"
                            "9007199254740995 1e33\n"
                            "12,5 3,75\n";
  const Expected<Gaugings> read = ParseObservations(bytes);
  ASSERT_TRUE(read) << read.failure().line << ": " << read.failure().reason;
  const Gaugings& g = *read;
  // The texts each line must be read as. "2*1.5" gives 1.5 for both H and Q, the CR in "1.5\r2.5
  // 7" drops out and leaves 1.52.5, and "12,5 3,75" gives 12 and 5, since the comma separates and
  // the rest is ignored.
  const char* const h[] = {"0.65", "0.68", "1.5", "1.5+3", "1.52.5", "9007199254740995", "12"};
  const char* const q[] = {"4.46", "5.35", "1.5", "2.5E-3", "7", "1e33", "5"};
  ASSERT_EQ(g.h.size(), 7u);
  for (std::size_t i = 0; i < g.h.size(); ++i) {
    EXPECT_EQ(Bits(g.h[i]), DialogueBits(h[i])) << i;
    EXPECT_EQ(Bits(g.q[i]), DialogueBits(q[i])) << i;
  }
  // The loop shows only that the reader agrees with TextToReal, and a change to both would pass
  // it. This fixed pattern for 1e33 pins the result itself.
  EXPECT_EQ(Bits(g.q[5]), 0x46C8A6E32246C99Du);
  EXPECT_EQ(g.title, "Warta, Poznan");
  EXPECT_EQ(g.h_unit, "m");
  EXPECT_EQ(g.q_unit, "m3/s");
}

// The letter must stand as a word of its own: "WH [m]" gives no unit, while "H[m]" needs no blank
// before the bracket. A missing unit is an empty string, not a failure.
TEST(ParseObservationsTest, UnitsOnlyFromBracketsAfterTheQuantity) {
  const struct {
    const char* header_line;
    const char* h_unit;
    const char* q_unit;
  } cases[] = {
      {"H [cm]  Q [l/s]", "cm", "l/s"},
      {"stan H[m], przeplyw Q[m3/s]", "m", "m3/s"},
      {"WH [m] XQ [m3/s]", "", ""},
      {"H  Q", "", ""},
  };
  for (const auto& c : cases) {
    const Expected<Gaugings> g = ParseObservations(std::string("t\n") + c.header_line + "\n\n\n\n\n1 2\n");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->h_unit, c.h_unit) << c.header_line;
    EXPECT_EQ(g->q_unit, c.q_unit) << c.header_line;
  }
}

// More bytes than the reader's buffer holds at once: records across its
// refills, CR LF lines among LF ones, and a header line longer than the
// whole buffer.
TEST(ParseObservationsTest, ReadsPieceByPieceWhateverTheLengths) {
  const std::string title(3 << 20, 'T');
  std::string bytes = title + "\nrok\n\n\n\n H [m] Q [m3/s]\n";
  constexpr int kCount = 300'000;
  for (int i = 0; i < kCount; ++i) bytes += std::to_string(i) + (i % 3 ? ".25 2\n" : ".25\t2\r\n");
  const Expected<Gaugings> read = ParseObservations(bytes);
  ASSERT_TRUE(read) << read.failure().line << ": " << read.failure().reason;
  const Gaugings& g = *read;
  EXPECT_EQ(g.title, title);
  EXPECT_EQ(g.q_unit, "m3/s");
  ASSERT_EQ(g.h.size(), static_cast<std::size_t>(kCount));
  // Samples 38 gaugings. The step is no multiple of 3, so both kinds of line are hit, and .25 is
  // exact in binary, so plain equality holds.
  for (int i = 0; i < kCount; i += 7919) {
    EXPECT_EQ(g.h[i], i + 0.25) << i;
    EXPECT_EQ(g.q[i], 2.0) << i;
  }
}

// Bytes that come in pieces of at most `piece` until `fail_at`, where the
// read fails as a disk with a bad sector does.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::string bytes, std::size_t fail_at, std::size_t piece)
      : bytes_(std::move(bytes)), fail_at_(fail_at), piece_(piece) {}
  // Gives the smallest of four limits. With piece 5 and fail_at 12 the calls return 5, 5 and 2
  // bytes and the fourth fails, because fail_at_ - at_ makes at_ stop exactly there.
  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override {
    // Must precede the unsigned subtraction below. at_ stays put from here on, so later calls fail
    // in the same way.
    if (at_ >= fail_at_) return Failure{0, "cannot read: Input/output error"};
    const std::size_t count = std::min({capacity, piece_, fail_at_ - at_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t fail_at_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// A read that fails ends the reading with the system's words, before any
// problem of the values read so far: the dialogue would not have got to them.
TEST(ObservationFileTest, AFailedReadIsTheFailure) {
  const std::string good = kHeader + "0.65 4.46\n0.70 4.90\n";
  const std::string bad_value = kHeader + "0.65 x\n0.70 4.90\n";
  const struct {
    const std::string& bytes;
    std::size_t fail_at;
  } cases[] = {{good, 0}, {good, kHeader.size() + 3}, {bad_value, bad_value.size() - 2}};
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 4u}) {
      // Built anew for each run because the source keeps its position in at_.
      FailingSource source(c.bytes, c.fail_at, 5);
      const Expected<Gaugings> read = ReadObservationSource(source, nullptr, threads);
      ASSERT_FALSE(read) << c.fail_at;
      EXPECT_EQ(read.failure().line, 0) << c.fail_at;
      EXPECT_EQ(read.failure().reason, "cannot read: Input/output error") << c.fail_at;
    }
  }
}

// Only records ended by LF count: "a\nb" gives one and then kUnterminated. The limit excludes the
// LF, so ten characters pass with max_record 10 and eleven end in kTooLong.
TEST(RecordStreamTest, EndsEveryWayOnce) {
  const struct {
    const char* bytes;
    std::size_t max_record;
    int records;
    RecordStream::Status end;
  } cases[] = {
      {"a\nb\n", 10, 2, RecordStream::Status::kEnd},
      {"a\nb", 10, 1, RecordStream::Status::kUnterminated},
      {"", 10, 0, RecordStream::Status::kEnd},
      {"a\n0123456789x\n", 10, 1, RecordStream::Status::kTooLong},
      {"0123456789\n", 10, 1, RecordStream::Status::kEnd},
  };
  for (const auto& c : cases) {
    SpanSource source(c.bytes);
    RecordStream stream(source, c.max_record);
    textio::ReadAheadText record;
    int records = 0;
    RecordStream::Status status;
    while ((status = stream.Next(&record)) == RecordStream::Status::kRecord) ++records;
    EXPECT_EQ(records, c.records) << c.bytes;
    EXPECT_EQ(status, c.end) << c.bytes;
    EXPECT_EQ(stream.Next(&record), c.end) << c.bytes;
  }
}

// Lines that made a backtracking scan recurse per character or take
// quadratic time: each takes as long as reading it.
TEST(HeaderTextTest, UnitScanIsLinear) {
  // About 4 million characters, for which a scan in quadratic time would need some 10^13 steps.
  const std::size_t n = 4 << 20;
  // The unit runs from the first bracket after the letter to the first closing one, so an inner
  // bracket belongs to it. Without a closing bracket there is no unit.
  const struct {
    std::string line;
    std::string unit;
  } cases[] = {
      {"Q[" + std::string(n, 'm'), ""},
      {"Q" + std::string(n, ' ') + "x", ""},
      {std::string(n, 'Q') + " [m3/s]", ""},
      {" " + std::string(n / 2, 'Q') + "[]", ""},
      {"Q [" + std::string(n, 'Q') + "[]", std::string(n, 'Q') + "["},
      {std::string(n / 2, '[') + " Q[" + std::string(n / 2, 'l') + "]", std::string(n / 2, 'l')},
      {"x Q [[[" + std::string(n, ' '), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnitOf('Q', {c.line}), c.unit) << c.line.substr(0, 20);
}

class LoadObservationFileTest : public test_support::TempFolderTest {};

TEST_F(LoadObservationFileTest, ReadsAReadOnlyFileAndCreatesNothing) {
  const std::string path = WriteFile("dane.txt", kHeader + "1 2\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  const Expected<Gaugings> read = LoadObservationFile(path);
  EXPECT_TRUE(read) << read.failure().reason;
  EXPECT_EQ(ReadFile(path), kHeader + "1 2\n");

  const std::string missing = PathOf("brak.txt");
  const Expected<Gaugings> none = LoadObservationFile(missing);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.failure().line, 0);
  EXPECT_EQ(none.failure().reason, "cannot open: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(missing));

  const Expected<Gaugings> folder = LoadObservationFile(PathOf(""));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.failure().reason, "is a folder, not a file");
}

TEST_F(LoadObservationFileTest, ReadsDiskFilesTwiceAndStreamsOnce) {
  const std::string path = WriteFile("dane.txt", kHeader + "1 2\n3 4\n");
  const Expected<Gaugings> read = LoadObservationFile(path);
  ASSERT_TRUE(read) << read.failure().reason;
  const Gaugings& g = *read;
  EXPECT_EQ(g.h, (Values{1.0, 3.0}));
  EXPECT_EQ(g.q, (Values{2.0, 4.0}));
  // The count sizes the storage: no slack left by growth.
  EXPECT_EQ(g.h.capacity(), 2u);
}

#ifndef _WIN32
// A FIFO that nobody writes to is at its end at once, as in qhfit; a device
// without line ends stops at the line limit instead of reading for ever.
TEST_F(LoadObservationFileTest, StreamsWithoutWriterOrEndStop) {
  const std::string fifo = PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, so a blocking open would hang the test
  // here rather than fail it.
  const Expected<Gaugings> empty = LoadObservationFile(fifo);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.failure().line, 0);
  EXPECT_EQ(empty.failure().reason, "only 0 lines: 6 header lines and then one gauging per line expected");

  // The skip leaves the test, so the FIFO part has to stand before it.
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  const Expected<Gaugings> endless = LoadObservationFile("/dev/zero");
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.failure().line, 1);
  EXPECT_EQ(endless.failure().reason, "the line is longer than 256 MiB: this is no observation file");
}
#endif

}  // namespace
}  // namespace plot
