// The record buffer of the units layer: where a record that is not handed
// out in place is gathered.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/failure.h"

namespace textio::units {

// Every statement starts here: the record buffer lives from the first one
// to CloseAllUnits, which from then on is the run's cleanup. Fails (through
// `context`) with "Buffer allocation failed" when no storage is left.
void BeginStatement(const StatementContext& context);

// Frees the record buffer; the next statement allocates it afresh. Cannot
// fail.
void ReleaseRecordBuffer();

}  // namespace textio::units

namespace textio {

// ReadRecord (textio/units.h) with every record gathered into the record
// buffer, none handed out where it lies in the chunk: the by-rules side of
// that quick path, which its tests compare it with. Fails like ReadRecord.
std::string_view ReadRecordByRules(std::int32_t unit);

}  // namespace textio
