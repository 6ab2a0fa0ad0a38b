// Not yet written.
#include "textio/digits.h"
#include <cstdlib>

namespace textio {
DecimalDigits GenerateDigits(double, int, DigitForm) { std::abort(); }
}
