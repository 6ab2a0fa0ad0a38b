// What both forms of the block gatherer (textio/plain_decimal_block.h) do
// once they know which of the block's bytes are digits. Only for them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/plain_decimal.h"

namespace textio::block {

inline constexpr std::uint64_t kPowersOfTen[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The 8 bytes at `bytes`, the first in the lowest byte of the word, on
// processors of either byte order.
inline std::uint64_t LoadEightBytes(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = ((word & 0x00FF00FF00FF00FFu) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFu);
    word = ((word & 0x0000FFFF0000FFFFu) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFu);
    word = (word << 32) | (word >> 32);
  }
  return word;
}

// The value of the `count` (0 to 8) decimal digits at `digits`, the first
// the most significant, by halving the work at each step: pairs, fours,
// eights. Reads 8 bytes.
//   EightDigits("1234....", 4) -> 1234
inline std::uint64_t EightDigits(const char* digits, unsigned count) {
  if (count == 0) return 0;
  // Digit values, the first in the lowest byte; the unused high bytes are
  // shifted out and zeros (leading zero digits) come in at the bottom.
  std::uint64_t word = LoadEightBytes(digits) - 0x3030303030303030u;
  word <<= 8 * (8 - count);
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
}

// The gathering from `digits`, bit i set when byte i of the block is a
// decimal digit and i < `available` (no bit at or past 16).
inline bool GatherFromDigits(const char* from, std::size_t available, unsigned digits, PlainDecimal* decimal,
                             std::size_t* length) {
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

// The bits of `available` bytes, at most 16.
inline unsigned AvailableBits(std::size_t available) { return available >= 16 ? 0xFFFFu : (1u << available) - 1u; }

}  // namespace textio::block
