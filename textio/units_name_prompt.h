// The name for an OPEN whose name begins with NUL.
#pragma once

#include <cstdint>
#include <string>

namespace textio::units {

// Typed at the console when there is console input, after the prompt
// "QUELMAR I/O LIBRARY - file name needed for OPEN(UNIT=1011? ", the reply
// up to its first CR or LF; else chosen in the system's save dialog. A failed
// read or a cancelled dialog gives an empty reply. Cannot fail.
std::string AskForMissingName(std::int32_t unit);

}  // namespace textio::units
