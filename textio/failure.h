// The two ways a run ends: a failure report, or the normal end.
#pragma once

#include <cstdint>

#include "textio/messages.h"

namespace textio {

// In the order of the report's statement names.
enum class StatementKind { kRewind, kBackspace, kOpen, kClose, kInquire, kRead, kWrite, kEndfile };

// What the unit line of a report names.
struct StatementContext {
  StatementKind statement = StatementKind::kRead;
  std::int32_t unit = -1;     // -1 (kDefaultUnit, units.h) shows as `*`
  bool internal = false;      // an internal text unit: shows as INTERNAL
  bool no_unit_line = false;  // a failure outside any unit statement
};

// The context of a failure outside any unit statement (the array statements,
// the end-of-file query): its report has no unit line, so the statement and
// the unit it would name do not matter.
constexpr StatementContext WithoutUnitLine() {
  StatementContext context;
  context.no_unit_line = true;
  return context;
}

// Runs the run's cleanups (CleanUpRun), writes the report for `code` to
// standard error and ends the process with status -1. Example, end of the
// observation file:
//   "? QUELMAR Runtime Error:\r\n"
//   "? Attempt to read past end of file\r\n"
//   "? READ(UNIT=1011,...\n"
// Write failures on standard error are ignored. Never returns.
[[noreturn]] void ReportFailure(FailureCode code, StatementContext context);

// Shorthand for a failure with a layer message.
[[noreturn]] void ReportFailure(Message message, StatementContext context);

// The normal end: runs the run's cleanups (CleanUpRun; files are kept,
// nothing is written) and ends the process with status 0. Never returns.
[[noreturn]] void EndRun();

// What a run leaves behind from one statement to the next, cleared before
// its process ends. This file knows none of it: each layer that keeps such
// state registers here, when its first statement of a run begins, the
// function that clears it:
//   units_table.cpp  CloseAllUnits: the connections, the record buffer, the
//                    tab width
//   free_form.cpp    the reader kept for the last READ's unit, the READ in
//                    progress
//   output.cpp       the WRITE in progress
// ReportFailure and EndRun begin with CleanUpRun.
using RunCleanup = void (*)();

// Adds `cleanup` to the run's cleanups; one already there is not added
// again. More than four distinct cleanups abort the process: a layer was
// added without making room for it here.
void AddRunCleanup(RunCleanup cleanup);

// Runs the registered cleanups in the order they were added (they stay
// registered); afterwards the next statement starts a fresh run. Also for
// harnesses and tests that play several runs in one process. Cannot fail.
void CleanUpRun();

// A seam for harnesses that play many runs in one process (the fuzz targets
// in tests/fuzz): once ReportFailure or EndRun has done everything else, the
// handler is called with the exit status in place of ending the process. It
// must leave by throwing or jumping back to the harness; should it return,
// the process ends as it would have without it. The program itself never
// sets one, so a run of the program always ends its process. nullptr
// restores that.
using RunEndHandler = void (*)(int status);
void SetRunEndHandler(RunEndHandler handler);

}  // namespace textio
