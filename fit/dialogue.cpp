// Not yet written.
#include "fit/dialogue.h"
#include <cstdlib>

namespace fit {
void run_dialogue() { std::abort(); }
}
