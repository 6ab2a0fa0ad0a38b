// Not yet written.
#include "fit/power.h"
#include <cstdlib>

namespace fit {
double power(double, double) { std::abort(); }
double natural_log(double) { std::abort(); }
double exponential(double) { std::abort(); }
double default_nan() { std::abort(); }
}
