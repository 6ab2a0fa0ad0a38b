// Bit patterns of binary64 values, for exact comparisons (signed zeros and
// NaN payloads included).
//   Bits(-0.0) -> 0x8000000000000000;  FromBits(0x3FF0000000000000) -> 1.0
#pragma once

#include <bit>
#include <cstdint>

namespace test_support {

constexpr std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
constexpr double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// What invalid operations give on x86 (sign bit set, quiet).
inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000;
inline constexpr std::uint64_t kPlusInfinityBits = 0x7FF0000000000000;
inline constexpr std::uint64_t kMinusInfinityBits = 0xFFF0000000000000;

}  // namespace test_support
