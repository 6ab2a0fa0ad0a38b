// The floor: the least a single thread can do for the program's work on the
// generated files and still get its bits. Two passes with read() into 1 MiB:
// the first counts LF bytes sixteen at a time, the second takes each record
// with two 16-byte loads and converts its two plain decimals (an exact
// mantissa over an exact power of ten, rounded once, as the program's
// conversion does). The logarithms, fits and measures are the program's own
// (fit/), so only the reading is stripped to its minimum. It knows nothing
// of the program's text rules: a record of any other shape (longer than 31
// bytes, a sign, an exponent, a comma, a missing LF at the end) stops it.
//
//   floor FILE 1 B    power form, the a, m and both measures as hex floats
//   floor FILE 2      quadratic, a0, a1, a2 and both measures
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fit/agreement_measures.h"
#include "fit/power_fit.h"
#include "fit/quadratic_fit.h"
#include "textio/os/processor.h"

namespace {

constexpr int kHeaderLines = 6;
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kSlack = 32;
constexpr double kExactPowersOfTen[17] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                          1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

[[noreturn]] void Stop(const char* why) {
  std::fprintf(stderr, "floor: %s\n", why);
  std::exit(1);
}

class File {
 public:
  explicit File(const char* name) : fd_(open(name, O_RDONLY)) {
    if (fd_ < 0) Stop("cannot open the file");
  }
  ~File() { close(fd_); }
  // Appends up to `room` bytes at `to`; 0 at the end.
  std::size_t Read(char* to, std::size_t room) {
    const ssize_t got = read(fd_, to, room);
    if (got < 0) Stop("read failed");
    return static_cast<std::size_t>(got);
  }

 private:
  int fd_;
};

// LF bytes in [p, p + n), sixteen at a time: each compare adds 1 to a byte
// lane, and the lanes are summed before any of them can wrap.
std::size_t CountLineFeeds(const char* p, std::size_t n) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::size_t total = 0;
  std::size_t i = 0;
  while (i + 16 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  for (; i < n; ++i) total += p[i] == '\n';
  return total;
}

unsigned Mask32(const char* p, char byte) {
  const __m128i b = _mm_set1_epi8(byte);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, b))) |
         (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, b))) << 16);
}

// The value of `count` (0 to 8) digits at p. Reads 8 bytes.
std::uint64_t Digits(const char* p, unsigned count) {
  if (count == 0) return 0;
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  word -= 0x3030303030303030u;
  word <<= 8 * (8 - count);
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
}

// digits [. digits] in [p, p + length), at most 8 on either side.
double Decimal(const char* p, unsigned length, unsigned dots) {
  if (dots == 0) {
    if (length > 8) Stop("a value of another shape");
    return static_cast<double>(Digits(p, length));
  }
  const unsigned whole = static_cast<unsigned>(std::countr_zero(dots));
  const unsigned fraction = length - whole - 1;
  if (whole > 8 || fraction > 8) Stop("a value of another shape");
  const std::uint64_t m =
      Digits(p, whole) * static_cast<std::uint64_t>(kExactPowersOfTen[fraction]) + Digits(p + whole + 1, fraction);
  if (m >= std::uint64_t{1} << 53) Stop("a value of another shape");
  return static_cast<double>(m) / kExactPowersOfTen[fraction];
}

// Calls on_record(text, length) for every record after the header; the
// bytes from `text` on are readable up to 32 further.
template <typename OnRecord>
void ForEachRecord(const char* name, OnRecord on_record) {
  File file(name);
  std::vector<char> buffer(kChunk + 64 + kSlack);
  std::size_t held = 0;
  int header = 0;
  for (;;) {
    const std::size_t got = file.Read(buffer.data() + held, kChunk);
    if (got == 0) break;
    held += got;
    std::memset(buffer.data() + held, 0, kSlack);
    const char* p = buffer.data();
    const char* end = p + held;
    while (header < kHeaderLines) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (lf == nullptr) Stop("a header record longer than a chunk");
      p = static_cast<const char*>(lf) + 1;
      ++header;
    }
    while (end - p >= 32) {
      const unsigned lf = Mask32(p, '\n');
      if (lf == 0) Stop("a record of 32 bytes or more");
      const unsigned length = static_cast<unsigned>(std::countr_zero(lf));
      on_record(p, length);
      p += length + 1;
    }
    // The tail: whole records byte-wise bounded, the rest carried over.
    const void* last = nullptr;
    while (p < end && (last = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) != nullptr) {
      const unsigned length = static_cast<unsigned>(static_cast<const char*>(last) - p);
      on_record(p, length);
      p += length + 1;
    }
    held = static_cast<std::size_t>(end - p);
    std::memmove(buffer.data(), p, held);
  }
  if (held != 0) Stop("no LF at the end");
}

std::size_t CountRecords(const char* name) {
  File file(name);
  std::vector<char> buffer(kChunk);
  std::size_t lines = 0;
  for (std::size_t got; (got = file.Read(buffer.data(), kChunk)) != 0;) lines += CountLineFeeds(buffer.data(), got);
  if (lines < static_cast<std::size_t>(kHeaderLines) + 1) Stop("no records");
  return lines - kHeaderLines;
}

void ReadPairs(const char* name, double* x, double* y, std::size_t n) {
  std::size_t i = 0;
  ForEachRecord(name, [&](const char* p, unsigned length) {
    if (i == n) Stop("the file grew");
    // The record's bytes are p[0 .. length); blanks split the two values.
    const unsigned inside = length >= 32 ? ~0u : (1u << length) - 1u;
    const unsigned blanks = Mask32(p, ' ') & inside;
    const unsigned dots = Mask32(p, '.') & inside;
    const unsigned first_end = static_cast<unsigned>(std::countr_zero(blanks | ~inside));
    const unsigned second = static_cast<unsigned>(std::countr_zero(~blanks & inside & ~((2u << first_end) - 1u)));
    unsigned second_end = length;
    if (second_end > second && p[second_end - 1] == '\r') --second_end;
    if (first_end == 0 || second >= second_end) Stop("a record of another shape");
    x[i] = Decimal(p, first_end, dots & ((1u << first_end) - 1u));
    y[i] = Decimal(p + second, second_end - second, (dots >> second) & ((1u << (second_end - second)) - 1u));
    ++i;
  });
  if (i != n) Stop("the file shrank");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: floor FILE 1 B | floor FILE 2\n");
    return 2;
  }
  textio::os::SetFloatingPointMode();
  const char* name = argv[1];
  const int model = std::atoi(argv[2]);
  const double b = argc > 3 ? std::atof(argv[3]) : 0.0;

  const std::size_t n = CountRecords(name);
  std::vector<double> xs(n);
  std::vector<double> ys(n);
  ReadPairs(name, xs.data(), ys.data(), n);
  const auto count = static_cast<std::int32_t>(n);
  double* x = xs.data();
  double* y = ys.data();
  if (model == 1) {
    fit::PowerFit power;
    power.b = b;
    const fit::AgreementMeasures measures = fit::fit_power_law(count, x, y, power);
    std::printf("a= %a\nm= %a\nlinear %a\nspecial %a\n", power.a, power.m, measures.linear_correlation,
                measures.special_correlation);
  } else {
    double a0 = 0;
    double a1 = 0;
    double a2 = 0;
    fit::fit_quadratic(count, x, y, a0, a1, a2);
    const fit::AgreementMeasures measures = fit::measure_quadratic(count, x, y, a0, a1, a2);
    std::printf("a0= %a\na1= %a\na2= %a\nlinear %a\nspecial %a\n", a0, a1, a2, measures.linear_correlation,
                measures.special_correlation);
  }
  return 0;
}
