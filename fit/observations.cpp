// Not yet written.
#include "fit/observations.h"
#include <cstdlib>

namespace fit {
Observations observations;
void load_observations(std::string_view) { std::abort(); }
void release_observations() { std::abort(); }
void list_observations() { std::abort(); }
}
