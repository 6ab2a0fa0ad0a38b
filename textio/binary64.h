// The fields of a binary64 value, as std::bit_cast<std::uint64_t> shows
// them: sign, 11 exponent bits, 52 fraction bits.
//   std::bit_cast<std::uint64_t>(-2.0) == kSignBit | (std::uint64_t{1024} << 52)
#pragma once

#include <cstdint>

namespace textio {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
// The biased exponent of infinities and NaNs.
inline constexpr int kExponentAllOnes = 0x7ff;
inline constexpr int kExponentBias = 1023;

}  // namespace textio
