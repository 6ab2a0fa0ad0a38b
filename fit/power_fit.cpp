// Not yet written.
#include "fit/power_fit.h"
#include <cstdlib>

namespace fit {
void log_transform(std::int32_t, double*, double*, double) { std::abort(); }
void fit_log_line(std::int32_t, const double*, const double*, double&, double&) { std::abort(); }
}
