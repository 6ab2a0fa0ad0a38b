// The console connections of the units layer: standard input and output,
// made together on first use, and standard error.
#pragma once

#include "textio/failure.h"
#include "textio/units_table.h"

namespace textio::units {

// The console connection for `source`, made on first use: standard input and
// standard output together, standard error on its own. Fails (through
// `context`) with "Buffer allocation failed" when no storage is left.
UnitConnection* Console(Source source, const StatementContext& context);

}  // namespace textio::units
