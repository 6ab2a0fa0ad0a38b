#include "plot/input/observation_slices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plot/input/byte_source.h"
#include "plot/input/observation_warnings.h"
#include "support/bits.h"
#include "support/random_inputs.h"
#include "support/temp_folder.h"

namespace plot {
namespace {

// The third header line reads as a gauging, so its warning is among those
// compared.
const std::string kHeader = "Warta, Poznan\nrok 2024\n0.60 3.93\n\n\n     H [m]    Q [m3/s]\n";

// What a reader gives for one file: everything the comparison looks at.
struct Loaded {
  bool ok = false;
  Gaugings gaugings;
  Failure problem;
  std::vector<ReadWarning> warnings;
};

Loaded LoadedOf(Expected<Gaugings> read, const ObservationWarnings& warnings) {
  Loaded loaded;
  loaded.ok = static_cast<bool>(read);
  if (read) {
    loaded.gaugings = std::move(*read);
  } else {
    loaded.problem = std::move(read).failure();
  }
  loaded.warnings = warnings.Warnings();
  return loaded;
}

Loaded InTurn(std::string_view bytes) {
  SpanSource source(bytes);
  ObservationWarnings warnings;
  Expected<Gaugings> read = ReadObservations(source, 0, &warnings);
  return LoadedOf(std::move(read), warnings);
}

Loaded InSlices(std::string_view bytes, std::size_t slices) {
  SpanSource source(bytes);
  ObservationWarnings warnings;
  std::optional<Expected<Gaugings>> read = ReadObservationSlices(source, slices, &warnings);
  if (!read) {
    ADD_FAILURE() << "bytes in memory are always read in slices";
    return {};
  }
  return LoadedOf(std::move(*read), warnings);
}

std::vector<std::uint64_t> BitsOf(std::span<const double> values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(test_support::Bits(v));
  return bits;
}

void ExpectSame(const Loaded& expected, const Loaded& got, const std::string& what) {
  EXPECT_EQ(got.ok, expected.ok) << what;
  EXPECT_EQ(got.problem.line, expected.problem.line) << what;
  EXPECT_EQ(got.problem.reason, expected.problem.reason) << what;
  EXPECT_EQ(BitsOf(got.gaugings.h), BitsOf(expected.gaugings.h)) << what;
  EXPECT_EQ(BitsOf(got.gaugings.q), BitsOf(expected.gaugings.q)) << what;
  EXPECT_EQ(got.gaugings.title, expected.gaugings.title) << what;
  EXPECT_EQ(got.gaugings.h_unit, expected.gaugings.h_unit) << what;
  EXPECT_EQ(got.gaugings.q_unit, expected.gaugings.q_unit) << what;
  ASSERT_EQ(got.warnings.size(), expected.warnings.size()) << what;
  for (std::size_t i = 0; i < got.warnings.size(); ++i) {
    EXPECT_EQ(got.warnings[i].line, expected.warnings[i].line) << what;
    EXPECT_EQ(got.warnings[i].text, expected.warnings[i].text) << what;
  }
}

// Gaugings as the generator of the benchmarks writes them: 3 to 6
// decimals, 1 to 4 blanks between, now and then a line with decimal commas.
std::vector<std::string> DataLines(std::size_t count, std::uint64_t seed) {
  test_support::RandomBits random(seed);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string h = std::to_string(random.Below(5)) + "." + std::to_string(100 + random.Below(900000));
    const std::string q = std::to_string(1 + random.Below(200)) + "." + std::to_string(random.Below(1000));
    std::string line = random.Below(20) == 0 ? h.substr(0, 1) + "," + h.substr(2) + " " + q.substr(0, 1) + ",5"
                                             : h + std::string(1 + random.Below(4), ' ') + q;
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text = kHeader;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each odd record in each place of a short file, so that with 1 to 16
// slices it falls at, just before and just after a slice's start, and each
// pair of bad values in slices of their own: the same gaugings, the same
// first problem and the same warnings as the reading in turn.
TEST(ReadObservationSlicesTest, GiveWhatTheReadingInTurnGivesWhereverARecordFalls) {
  const std::string long_line = "1.5" + std::string(3000, ' ') + "2.5";
  const std::vector<std::vector<std::string>> odd = {
      {long_line},
      {""},
      {"1.5 2.5\r"},
      {"1.5"},
      {"1.5 x"},
      {"1.5\t2.5"},
      {"12,5 3,75"},
      {"1.5 x", "2.5 y"},
      {"0.6 1", "1.5 x", "", "2.5 y"},
  };
  const std::vector<std::string> data = DataLines(12, 7);
  for (const std::vector<std::string>& records : odd) {
    for (std::size_t place = 0; place <= data.size(); ++place) {
      std::vector<std::string> lines = data;
      // The records of a case a few lines apart, in slices of their own.
      for (std::size_t k = 0; k < records.size(); ++k) {
        lines.insert(lines.begin() + std::min(lines.size(), place + 4 * k), records[k]);
      }
      const std::string bytes = Joined(lines);
      const Loaded expected = InTurn(bytes);
      for (std::size_t slices = 1; slices <= 16; ++slices) {
        ExpectSame(expected, InSlices(bytes, slices),
                   "record \"" + records[0].substr(0, 10) + "\" at " + std::to_string(place) + ", " +
                       std::to_string(slices) + " slices");
      }
    }
  }
}

TEST(ReadObservationSlicesTest, KeepTheEndsOfTheFileAndTheHeaderAsTheReadingInTurnDoes) {
  const std::string data = Joined(DataLines(30, 11));
  const std::string cases[] = {
      data.substr(0, data.size() - 1),  // no LF after the last line
      data + "\r",                      // a lone CR after it
      data + "1.5 x\n0.5 1",            // a bad value, then no line end
      kHeader.substr(0, 20),            // the header cut short
      kHeader,                          // no gaugings
      "",                               // nothing
      std::string(kHeader.size(), '\n') + "1 2\n",
      "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\n1 2\r\n3 4\r\n5 6\r\n",
  };
  for (const std::string& bytes : cases) {
    const Loaded expected = InTurn(bytes);
    for (std::size_t slices = 1; slices <= 16; ++slices) {
      ExpectSame(expected, InSlices(bytes, slices),
                 std::to_string(bytes.size()) + " bytes, " + std::to_string(slices) + " slices");
    }
  }
}

class ReadObservationSourceTest : public test_support::TempFolderTest {};

// A file on disk above the size where slices pay, with a bad value near its
// end or none: every count of threads gives the bits of one.
TEST_F(ReadObservationSourceTest, GivesTheBitsOfOneThreadOnAnyNumberOfThreads) {
  std::vector<std::string> lines = DataLines(120000, 3);
  const std::string good = WriteFile("good.txt", Joined(lines));
  ASSERT_GT(std::filesystem::file_size(good), std::uintmax_t{1} << 20);
  lines[lines.size() / 2] = "1.0 2.0\r";
  lines[lines.size() - 3] = "1.0 zwei";
  const std::string bad = WriteFile("bad.txt", Joined(lines));
  for (const std::string& path : {good, bad}) {
    const auto read = [&path](unsigned threads) {
      Expected<std::unique_ptr<ByteSource>> source = OpenByteSource(path);
      EXPECT_TRUE(source);
      if (!source) return Loaded{};
      ObservationWarnings warnings;
      Expected<Gaugings> read = ReadObservationSource(**source, &warnings, threads);
      return LoadedOf(std::move(read), warnings);
    };
    const Loaded expected = read(1);
    for (unsigned threads = 2; threads <= 16; threads += 7) {
      const Loaded got = read(threads);
      ExpectSame(expected, got, path + ", " + std::to_string(threads) + " threads");
    }
    EXPECT_EQ(expected.ok, path == good) << expected.problem.reason;
  }
}

}  // namespace
}  // namespace plot
