// Plain decimals gathered 16 bytes at a time with SSE2 (every x86 build has
// it); plain_decimal_block-generic.cpp declines every value elsewhere, so the
// byte-by-byte gathering takes them.
#include "textio/plain_decimal_block.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {

constexpr std::uint64_t kPowersOfTen[9] = {1,      10,      100,      1000,     10000,
                                           100000, 1000000, 10000000, 100000000};

// The value of the `count` (0 to 8) decimal digits at `digits`, the first
// the most significant, by halving the work at each step: pairs, fours,
// eights. Reads 8 bytes.
std::uint64_t EightDigits(const char* digits, unsigned count) {
  if (count == 0) return 0;
  std::uint64_t word = 0;
  std::memcpy(&word, digits, sizeof word);
  // Digit values, the first in the lowest byte; the unused high bytes are
  // shifted out and zeros (leading zero digits) come in at the bottom.
  word -= 0x3030303030303030u;
  word <<= 8 * (8 - count);
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
}

}  // namespace

bool GatherPlainDecimalBlock(const char* from, std::size_t available, PlainDecimal* decimal,
                             std::size_t* length) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
  const unsigned valid = available >= 16 ? 0xFFFFu : (1u << available) - 1u;
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digit)) & valid;
  // Bit 16 stands for the end of the block: every run of digits ends.
  const unsigned stops = ~digits | 0x10000u;

  unsigned at = 0;
  const bool negative = available > 0 && from[0] == '-';
  if (available > 0 && (from[0] == '+' || from[0] == '-')) at = 1;
  const unsigned whole = static_cast<unsigned>(std::countr_zero(stops >> at));
  const unsigned point = at + whole;
  unsigned fraction = 0;
  unsigned end = point;
  if (point < available && point < 16 && from[point] == '.') {
    fraction = static_cast<unsigned>(std::countr_zero(stops >> (point + 1)));
    end = point + 1 + fraction;
  }
  if (end >= 16 || whole > 8 || fraction > 8) return false;

  std::uint64_t m = EightDigits(from + at, whole);
  if (fraction != 0) m = m * kPowersOfTen[fraction] + EightDigits(from + point + 1, fraction);
  // Zeros that end the fraction take no part.
  unsigned scale = fraction;
  for (const char* last = from + end - 1; scale != 0 && *last == '0'; --last, --scale) m /= 10;
  if (m >= kExactLimit) return false;
  decimal->mantissa = m;
  decimal->scale = scale;
  decimal->negative = negative;
  *length = end;
  return true;
}

}  // namespace textio
