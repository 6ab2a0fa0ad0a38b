// Floating-point mode for processors without an x87 or SSE unit: only the
// portable rounding and exception controls exist there.
#include <cfenv>

#include "textio/os/processor.h"

namespace textio::os {

void SetFloatingPointMode() {
  std::fesetround(FE_TONEAREST);
  // Exceptions are non-trapping by default on these processors; there is
  // no portable way to mask them further.
}

}  // namespace textio::os
