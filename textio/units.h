// Units: connecting files and the console, cutting their bytes into records,
// the end-of-file query.
//
// Every failure here ends the run through ReportFailure (textio/failure.h);
// none returns to the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/failure.h"

namespace textio {

// Connects `unit` to the file `name` (a text of fixed length, 100 characters
// in this program, passed unchanged): leading and trailing blanks are
// dropped; a name starting with NUL is asked for (console prompt, or the
// platform's save dialog when there is no console input). An existing file is
// opened for reading and writing, a missing one created empty; reading starts
// at its first byte.
// Fails (statement OPEN) with "Bad file specification" for a blank name or an
// empty reply, with the system's error code when the open is refused, with
// "Buffer allocation failed" when no storage is left.
void OpenUnit(std::int32_t unit, std::string_view name);

// Disconnects `unit`, keeping its file. Nothing happens for an unconnected
// unit. Fails (statement CLOSE) with the system's code when the close is
// refused.
void CloseUnit(std::int32_t unit);

// The next record of `unit` (kDefaultUnit: standard input): the bytes up to
// the next LF, LF not included, every CR dropped, every TAB widened to the
// next multiple of the tab width. The text stays valid until the next
// ReadRecord or CloseAllUnits. Fails (statement READ) with
// "Attempt to read past end of file" when the data ends before a LF, with
// "Buffer allocation failed" when the record cannot grow.
std::string_view ReadRecord(std::int32_t unit);

// True once every byte of `unit`'s file has been consumed by records (true at
// once for an empty file). Fails, with no unit line, with
// "Unconnected or illegal unit specified" for a unit that is not connected.
bool AtEndOfFile(std::int32_t unit);

// Hands the bytes of one output statement to standard output in one write.
// Fails (statement WRITE, unit `*`) with the system's code when the write is
// refused.
void WriteToConsole(std::string_view bytes);

// Closes every connection (files kept, standard streams left open) and
// releases the record buffer. Cannot fail.
void CloseAllUnits();

}  // namespace textio
