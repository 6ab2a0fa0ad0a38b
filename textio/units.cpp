// Not yet written.
#include "textio/units.h"
#include <cstdlib>

namespace textio {
void OpenUnit(std::int32_t, std::string_view) { std::abort(); }
void CloseUnit(std::int32_t) { std::abort(); }
std::string_view ReadRecord(std::int32_t) { std::abort(); }
bool AtEndOfFile(std::int32_t) { std::abort(); }
void WriteToConsole(std::string_view) { std::abort(); }
void CloseAllUnits() {}
}
