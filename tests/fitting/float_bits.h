// Bit patterns of binary64 values, for exact comparisons (signed zeros and
// NaN payloads included).
#pragma once

#include <bit>
#include <cstdint>

namespace fit_test {

inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000;
inline constexpr std::uint64_t kPlusInfinityBits = 0x7FF0000000000000;
inline constexpr std::uint64_t kMinusInfinityBits = 0xFFF0000000000000;

}  // namespace fit_test
