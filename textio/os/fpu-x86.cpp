// Floating-point mode on x86 processors: the x87 control word and the SSE
// control register (MXCSR).
#include <cstdint>

#include "textio/os/processor.h"

namespace textio::os {

namespace {

// x87: all six exceptions masked (bits 0-5), 53-bit precision control
// (bits 8-9 = 10), round to nearest (bits 10-11 = 00), bit 6 reserved set.
constexpr std::uint16_t kX87ControlWord = 0x027F;

// MXCSR: exception masks are bits 7-12, rounding control bits 13-14;
// flush-to-zero (bit 15) and denormals-are-zero (bit 6) are kept.
constexpr std::uint32_t kMxcsrMasks = 0x1F80;
constexpr std::uint32_t kMxcsrRounding = 0x6000;

}  // namespace

void SetFloatingPointMode() {
  std::uint16_t control_word = kX87ControlWord;
  __asm__ volatile("fldcw %0" : : "m"(control_word));

  std::uint32_t mxcsr = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr = (mxcsr & ~kMxcsrRounding) | kMxcsrMasks;
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace textio::os
