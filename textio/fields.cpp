// Not yet written.
#include "textio/fields.h"
#include <cstdlib>

namespace textio {
std::string FormatText(std::string_view, int) { std::abort(); }
std::string FormatInteger(std::int32_t, int) { std::abort(); }
std::string FormatFixed(double, int, int) { std::abort(); }
std::string FormatGeneral(double, int, int) { std::abort(); }
}
