// Not yet written.
#include "fit/quadratic_fit.h"
#include <cstdlib>

namespace fit {
void fit_quadratic(std::int32_t, const double*, const double*, double&, double&, double&) { std::abort(); }
}
