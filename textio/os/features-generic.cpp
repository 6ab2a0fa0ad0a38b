// Processors without a feature check of their own: no fused multiply-add of
// known behaviour is taken, so every logarithm goes the by-rules way.
#include "textio/os/processor.h"

namespace textio::os {

bool HasFusedMultiplyAdd() { return false; }

}  // namespace textio::os
