// The features of the x86 processor running the program, asked of the
// processor itself (CPUID) once.
#include "textio/os/processor.h"

namespace textio::os {

bool HasFusedMultiplyAdd() {
  if constexpr (!kMayHaveFma) return false;
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
  }();
  return has;
}

}  // namespace textio::os
