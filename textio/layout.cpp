// Not yet written.
#include "textio/layout.h"
#include <cstdlib>

namespace textio {
Layout ParseLayout(std::string_view) { std::abort(); }
}
