// The quick logarithm where no fused multiply-add of known behaviour can be
// chosen at run time: every value is refused, so every logarithm takes the
// extended-precision way.
#include "fit/double_double_log.h"

namespace fit {

bool double_double_log(double, double*) { return false; }

}  // namespace fit
