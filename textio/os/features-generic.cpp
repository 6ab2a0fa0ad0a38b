// Processors without a feature check of their own: no fused multiply-add or
// vector lanes of known behaviour are taken, so every logarithm goes the
// by-rules way.
#include "textio/os/processor.h"

namespace textio::os {

bool HasFusedMultiplyAdd() { return false; }

bool HasAvx2AndFma() { return false; }

}  // namespace textio::os
