// The features of the x86 processor running the program, asked of the
// processor itself (CPUID) once.
#include <cpuid.h>

#include "textio/os/processor.h"

namespace textio::os {

namespace {

// Leaf 1, ECX; leaf 7, EBX; the low word of XCR0.
constexpr unsigned kFmaBit = 1u << 12;
constexpr unsigned kOsSavesBit = 1u << 27;
constexpr unsigned kAvxBit = 1u << 28;
constexpr unsigned kAvx2Bit = 1u << 5;
constexpr unsigned kSseAndAvxState = 0x6;

// The processor may have the instructions while the system does not save
// the upper halves of the registers; XCR0, read with XGETBV where CPUID
// says the system enabled it, tells.
bool SystemSavesAvxState(unsigned leaf1_ecx) {
  if ((leaf1_ecx & kOsSavesBit) == 0) return false;
  unsigned low = 0;
  unsigned high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & kSseAndAvxState) == kSseAndAvxState;
}

}  // namespace

bool HasFusedMultiplyAdd() {
  if constexpr (!kMayHaveFma) return false;
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
  }();
  return has;
}

bool HasAvx2AndFma() {
  if constexpr (!kMayHaveAvx2) return false;
  static const bool has = [] {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    if ((ecx & (kFmaBit | kAvxBit)) != (kFmaBit | kAvxBit) || !SystemSavesAvxState(ecx)) return false;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & kAvx2Bit) != 0;
  }();
  return has;
}

}  // namespace textio::os
