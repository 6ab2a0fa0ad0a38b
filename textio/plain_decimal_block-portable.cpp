// Plain decimals gathered eight bytes at a time in a 64-bit word, on every
// processor; the SSE2 form (plain_decimal_block-sse2.cpp) classifies all
// sixteen bytes at once where the build has it.
#include <cstdint>

#include "textio/plain_decimal_block.h"
#include "textio/plain_decimal_block_digits.h"

namespace textio {

namespace {

constexpr std::uint64_t EveryByte(unsigned char byte) { return 0x0101010101010101u * byte; }

// Bit i set when byte i of `word` is a decimal digit: its high half 3 and
// its low half at most 9. The low halves plus 6 carry into bit 4 from 10
// on, and never into the next byte; a byte is then a digit exactly when it
// has become zero, which the last steps test without borrowing from the
// neighbours.
//   DigitBits("12.5 3.7") -> 0b1010'1011
unsigned DigitBits(std::uint64_t word) {
  const std::uint64_t high = (word & EveryByte(0xF0)) ^ EveryByte(0x30);
  const std::uint64_t low_over_nine = ((word & EveryByte(0x0F)) + EveryByte(0x06)) & EveryByte(0x10);
  const std::uint64_t other = high | low_over_nine;
  const std::uint64_t zero = ~(((other & EveryByte(0x7F)) + EveryByte(0x7F)) | other | EveryByte(0x7F));
  // Bit 7 of byte i to bit 56 + i: the products land on distinct bits.
  return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080u) >> 56);
}

}  // namespace

bool GatherPlainDecimalBlockPortable(const char* from, std::size_t available, PlainDecimal* decimal,
                                     std::size_t* length) {
  const unsigned digits = (DigitBits(block::LoadEightBytes(from)) | (DigitBits(block::LoadEightBytes(from + 8)) << 8)) &
                          block::AvailableBits(available);
  return block::GatherFromDigits(from, available, digits, decimal, length);
}

}  // namespace textio
