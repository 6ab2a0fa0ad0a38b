// qhfit-plot's rating file and stage record readers over arbitrary bytes.
//
// Input: one settings byte, then the bytes. Bit 0 set: the bytes are a
// rating file: ReadRating fails on a line of the text with its reason, or
// what it read writes a file that reads back into the same text; a rating it
// takes is applied or refused with a reason. Bit 0 clear: the bytes are a
// stage record, applied with a rating of one period (bit 1 clear) or of two
// (bit 1 set), a row a step (bit 2 clear) or a day (bit 2 set): it fails on
// a line of the record with its reason, or writes CSV whose every line ends
// with a line end, a row a line of the record (without --daily) or days one
// after the other (with it); the bytes on 1 thread and on 3 are the same.
// The sink takes 4 MiB and then fails, which must end the record there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "harness.h"
#include "plot/base/text_encoding.h"
#include "plot/input/byte_source.h"
#include "plot/input/table_dates.h"
#include "plot/rating/rating_file.h"
#include "plot/rating/stage_record.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

int LinesOf(std::string_view bytes) {
  int lines = 1;
  for (const char c : bytes) lines += c == '\n' ? 1 : 0;
  return lines;
}

plot::RatingPeriod Period(const char* from, const char* to, double a) {
  plot::RatingSegment s;
  s.stage_from = 1.0;
  s.stage_to = 3.0;
  s.a = a;
  s.b = 0.5;
  s.m = 1.5;
  s.sigma = 0.05;
  s.degrees_of_freedom = 8.0;
  s.t95 = 2.306;
  s.design.n = 10;
  s.design.mean = {0.2};
  s.design.inverse = {{0.5}};
  return plot::RatingPeriod{from, to, 10, {s}};
}

constexpr std::size_t kFull = std::size_t{1} << 22;

struct Applied {
  plot::Expected<void> done;
  std::string out;
};

Applied Apply(std::string_view record, const plot::RatingByDate& rating, bool daily, unsigned threads) {
  plot::SpanSource source(record);
  Applied applied;
  // A full sink ends the record; years without a row make many days.
  applied.done = plot::ApplyToStageRecord(source, rating, plot::StageRecordOptions{daily, threads, "m3/s"},
                                          [&](std::string_view piece) -> plot::Expected<void> {
                                            if (applied.out.size() > kFull) return plot::Failure{0, "full"};
                                            applied.out.append(piece);
                                            return {};
                                          });
  return applied;
}

void CheckRecord(std::string_view record, const plot::RatingByDate& rating, bool daily) {
  const Applied one = Apply(record, rating, daily, 1);
  const Applied three = Apply(record, rating, daily, 3);
  Require(static_cast<bool>(one.done) == static_cast<bool>(three.done));
  if (!one.done) {
    Require(one.done.failure().line >= 0 && one.done.failure().line <= LinesOf(record));
    Require(!one.done.failure().reason.empty() && one.done.failure().reason == three.done.failure().reason);
    Require(one.done.failure().reason != "full" || one.out.size() > kFull);
    return;
  }
  Require(one.out == three.out && !one.out.empty() && one.out.back() == '\n' && plot::IsUtf8(one.out));
  if (!daily) {
    // A row for each line after the header; a last line without its end
    // is a line all the same.
    int rows = 0;
    for (const char c : one.out) rows += c == '\n' ? 1 : 0;
    const int lines = LinesOf(record) - (record.back() == '\n' ? 1 : 0);
    Require(rows == lines);
    return;
  }
  // Days one after the other from the second line on.
  std::string_view rest(one.out);
  rest.remove_prefix(rest.find('\n') + 1);
  std::optional<std::int64_t> previous;
  while (!rest.empty()) {
    const std::optional<std::int64_t> day = plot::MinutesOfDate(rest.substr(0, 10), plot::DateForm::kIso);
    Require(day.has_value() && (!previous || *day == *previous + 24 * 60));
    previous = day;
    rest.remove_prefix(rest.find('\n') + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeSettingsByte(data, size);
  if (!taken) return 0;
  const unsigned settings = taken->settings;
  const std::string_view input = taken->rest;
  const fuzz::Run run = fuzz::Play("", [&] {
    if ((settings & 1) != 0) {
      const plot::Expected<plot::RatingFile> read = plot::ReadRating(input);
      if (!read) {
        Require(read.failure().line >= 0 && read.failure().line <= LinesOf(input) && !read.failure().reason.empty());
        return;
      }
      const std::string text = plot::RatingJson(*read);
      const plot::Expected<plot::RatingFile> again = plot::ReadRating(text);
      Require(again && plot::RatingJson(*again) == text);
      const plot::Expected<plot::RatingByDate> rating = plot::RatingByDate::Of(*read);
      if (!rating) {
        Require(!rating.failure().reason.empty());
        return;
      }
      CheckRecord("Date;H\n2024-01-01 00:00;2\n2024-01-01 12:00;0,1\n2024-01-02;5\n", *rating, (settings & 4) != 0);
      return;
    }
    plot::RatingFile file;
    if ((settings & 2) != 0) {
      file.periods = {Period("", "2024-01-31", 2.0), Period("2024-02-01T06:00", "", 3.0)};
    } else {
      file.periods = {Period("2020-01-01", "2020-12-31", 2.0)};
    }
    const plot::Expected<plot::RatingByDate> rating = plot::RatingByDate::Of(file);
    Require(static_cast<bool>(rating));
    CheckRecord(input, *rating, (settings & 4) != 0);
  });
  Require(!run.ended && run.out.empty() && run.err.empty());
  return 0;
}
