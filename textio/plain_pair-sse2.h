// The SSE2 test and conversion of a plain pair of reals in 32 bytes, shared
// by the READ on a unit (real_pair_unit-sse2.cpp) and the READ of one record
// already cut out (real_pair-sse2.cpp): one pair of loads classifies every
// byte of the record. Only for those two sources.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/plain_decimal.h"
#include "textio/read_ahead.h"

namespace textio::plain_pair {

// Each of the two sources keeps a copy of its own, as one source kept them
// before: inlined or not as the compiler chose then, the READ's speed the same.
namespace {

// A load starts before the chunk's end, and the digits of a value are read
// 8 bytes at a time from within the record: neither passes the read-ahead.
static_assert(16 - 1 <= kReadAhead && 8 - 1 <= kReadAhead, "the loads must stay within the read-ahead");

constexpr std::uint64_t kPowersOfTen[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// 32 bytes of a record and the masks of the bytes that are `byte`, or
// digits.
struct Block {
  __m128i low;
  __m128i high;
  unsigned Equal(char byte) const {
    const __m128i b = _mm_set1_epi8(byte);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, b))) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, b))) << 16;
  }
  unsigned Digits() const {
    const __m128i below = _mm_set1_epi8('0' - 1);
    const __m128i above = _mm_set1_epi8('9' + 1);
    auto digits = [&](__m128i v) {
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above))));
    };
    return digits(low) | digits(high) << 16;
  }
};

// The value of the `count` (0 to 8) digits at `digits`, the first the most
// significant. Reads 8 bytes.
std::uint64_t EightDigits(const char* digits, unsigned count) {
  if (count == 0) return 0;
  std::uint64_t word = 0;
  std::memcpy(&word, digits, sizeof word);
  word -= 0x3030303030303030u;
  word <<= 8 * (8 - count);
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
}

// The decimal of the bytes [start, start + length) of p, digits and points
// only, the points being the bits of `points`. False unless it has at most
// one point, at most 8 digits on either side of it, one digit at least, and
// a mantissa below 2^53.
bool Decimal(const char* p, unsigned start, unsigned length, unsigned points, double* value) {
  const unsigned in_value = points >> start & ((1u << length) - 1u);
  unsigned whole = length;
  unsigned fraction = 0;
  if (in_value != 0) {
    if ((in_value & (in_value - 1)) != 0) return false;
    whole = static_cast<unsigned>(std::countr_zero(in_value));
    fraction = length - whole - 1;
  }
  if (whole > 8 || fraction > 8 || whole + fraction == 0) return false;
  // An exact mantissa over an exact power of ten: the zeros that end the
  // fraction change neither, so the quotient is the one the gathered form
  // (fewer digits, the same value) rounds to.
  PlainDecimal decimal;
  decimal.mantissa = EightDigits(p + start, whole);
  if (fraction != 0) {
    decimal.mantissa = decimal.mantissa * kPowersOfTen[fraction] + EightDigits(p + start + whole + 1, fraction);
  }
  // Sixteen digits may pass 2^53, where the mantissa is no longer exact:
  // those are the by-rules conversion's.
  if (decimal.mantissa >= kExactLimit) return false;
  decimal.scale = fraction;
  *value = PlainDecimalValue(decimal);
  return true;
}

// The two values of the record of `length` (below 32) bytes at p, whose
// first 32 bytes `block` holds (those past the record are ignored).
bool PlainPair(const char* p, const Block& block, unsigned length, double& first, double& second) {
  const unsigned record = (1u << length) - 1u;
  const unsigned blanks = (block.Equal(' ') | block.Equal('\t')) & record;
  const unsigned points = block.Equal('.') & record;
  const unsigned values = (block.Digits() | points) & record;
  if ((blanks | values) != record) return false;
  // Exactly two runs of value bytes, blanks between them.
  // (Bit tricks, not std::popcount: without a popcount instruction in the
  // build that is a library call.)
  const unsigned starts = values & ~(values << 1);
  const unsigned later = starts & (starts - 1);
  if (starts == 0 || later == 0 || (later & (later - 1)) != 0) return false;
  const unsigned first_start = static_cast<unsigned>(std::countr_zero(starts));
  const unsigned first_length = static_cast<unsigned>(std::countr_zero(~values >> first_start));
  const unsigned second_start = static_cast<unsigned>(std::countr_zero(later));
  const unsigned second_length = static_cast<unsigned>(std::countr_zero(~values >> second_start));
  double a = 0.0;
  double b = 0.0;
  if (!Decimal(p, first_start, first_length, points, &a) || !Decimal(p, second_start, second_length, points, &b)) {
    return false;
  }
  first = a;
  second = b;
  return true;
}

// The 32 bytes from p, of which `available` (at least one) are text and the
// read-ahead follows: the second load only where the first lies inside the
// text, so that it stays within the read-ahead.
Block Load(const char* p, std::size_t available) {
  Block block;
  block.low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  block.high = available > 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)) : _mm_setzero_si128();
  return block;
}

}  // namespace
}  // namespace textio::plain_pair
