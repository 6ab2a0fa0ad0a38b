// Not yet written.
#include "textio/numbers.h"
#include <cstdlib>

namespace textio {
bool TextToInteger(std::string_view, std::int32_t*) { std::abort(); }
bool TextToReal(std::string_view, double*) { std::abort(); }
}
