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

// Unit numbers: kDefaultUnit (`*`) reads standard input and writes standard
// output; 5, 6 and 0 are standard input, standard output and standard error.
// These console connections are made by the first statement that needs them.
// Every other number is unconnected until OpenUnit, and a number below
// kDefaultUnit is illegal in every statement ("Unconnected or illegal unit
// specified").
inline constexpr std::int32_t kDefaultUnit = -1;
inline constexpr std::int32_t kStandardInputUnit = 5;
inline constexpr std::int32_t kStandardOutputUnit = 6;
inline constexpr std::int32_t kStandardErrorUnit = 0;

// Connects `unit` to the file `name` (a text of fixed length, 100 characters
// in this program, passed unchanged): leading and trailing blanks are
// dropped, the system sees the rest up to its first NUL. A name starting with
// NUL is asked for: on the console when there is console input (the prompt
// "QUELMAR I/O LIBRARY - file name needed for OPEN(UNIT=1011? ", the reply up
// to its first CR or LF), else in the platform's save dialog. An existing
// file is opened for reading and writing and never changed, a missing one is
// created empty and left on disk; a FIFO, pipe or device is opened for
// reading only, without waiting for a writer. Reading starts at the first
// byte. A unit already connected to a file is disconnected first.
//   OpenUnit(1011, "  data.txt" + 90 blanks) -> 1011 reads data.txt
// Fails (statement OPEN, the unit stays unconnected) with
// "Bad file specification" for a blank name, an empty reply or a failed
// dialog, with the system's error code when the open is refused (5 for a
// directory, 3 for a missing folder), with "Buffer allocation failed" when no
// storage is left.
void OpenUnit(std::int32_t unit, std::string_view name);

// Disconnects `unit`, keeping its file. Nothing happens for a unit without a
// file connection (the console connections stay). Fails (statement CLOSE)
// with the system's code when the close is refused; the unit is
// disconnected all the same.
void CloseUnit(std::int32_t unit);

// The next record of `unit` (kDefaultUnit and 5: standard input): the bytes
// up to the next LF, LF not included, every CR dropped, every TAB widened to
// the next multiple of the tab width (TABSIZE when the run's first connection
// was made, default 8; 0 keeps TABs).
//   "a\tb\r\n"   -> "a       b"
//   "1.5\r2.5\n"  -> "1.52.5"
// The text stays valid until the next ReadRecord, the CloseUnit of `unit`,
// or CloseAllUnits (it may lie in the unit's own buffer), and keeps the
// read-ahead promise (textio/read_ahead.h): ReadAheadText::Promised may be
// said of it. Fails (statement READ) with "Attempt to read past end of file"
// when the data ends before a LF (the bytes gathered are dropped; a refused
// console read counts as the end of the input), with the system's code when
// a file read is refused, with "Buffer allocation failed" when the record
// cannot grow, with "Unconnected or illegal unit specified" for a unit that
// has no input connection (6 and 0 included).
std::string_view ReadRecord(std::int32_t unit);

// Passes over the next record of `unit`, as ReadRecord would cut it, without
// storing it: the loader's empty READs, which never look at a record. Fails
// like ReadRecord, except that "Buffer allocation failed" cannot arise from
// a long record (nothing of it is kept).
void SkipRecord(std::int32_t unit);

// True once every byte of `unit`'s file has been consumed by records: true
// at once for an empty file, true as soon as the last LF is consumed, false
// while bytes after the last LF are unread. Always true for a connection that
// is not a disk file (the console). Reads nothing. Fails, with no unit line,
// with "Unconnected or illegal unit specified" for a unit that is not
// connected.
bool AtEndOfFile(std::int32_t unit);

// Passes over every record of `unit` up to its end and returns `count` plus
// their number: the count, the failures and the file position of
//   do { SkipRecord(unit); count = CountOneMoreRecord(count); }
//   while (!AtEndOfFile(unit));
// (textio/arrays.h), so at least one record, and the size of a disk file
// asked for at the same points. Whole chunks of records are counted at once.
std::int32_t CountRecordsToEnd(std::int32_t unit, std::int32_t count);

// Hands the bytes of one output statement to standard output in one write.
// Fails (statement WRITE, unit `*`) with the system's code when the write is
// refused (6 for a closed standard output, 112 for a full disk, 232 when
// the reader of a pipe has gone).
void WriteToConsole(std::string_view bytes);

// Closes every connection (files kept, standard streams left open) and
// releases the record buffer; the next statement starts afresh, with the
// tab width taken from TABSIZE again. The first statement of a run adds it
// to the run's cleanups (AddRunCleanup, textio/failure.h), so that a failure
// report or the end of the run calls it. Cannot fail.
void CloseAllUnits();

}  // namespace textio
