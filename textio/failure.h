// The two ways a run ends: a failure report, or the normal end.
#pragma once

#include <cstdint>

#include "textio/messages.h"

namespace textio {

// The default unit, written `*`: standard input in a READ, standard output
// in a WRITE. Any number below it is illegal.
inline constexpr std::int32_t kDefaultUnit = -1;

// In the order of the report's statement names.
enum class StatementKind { kRewind, kBackspace, kOpen, kClose, kInquire, kRead, kWrite, kEndfile };

// What the unit line of a report names.
struct StatementContext {
  StatementKind statement = StatementKind::kRead;
  std::int32_t unit = kDefaultUnit;  // kDefaultUnit shows as `*`
  bool internal = false;             // an internal text unit: shows as INTERNAL
  bool no_unit_line = false;         // a failure outside any unit statement
};

// Closes every unit, writes the report for `code` to standard error and ends
// the process with status -1. Example, end of the observation file:
//   "? QUELMAR Runtime Error:\r\n"
//   "? Attempt to read past end of file\r\n"
//   "? READ(UNIT=1011,...\n"
// Write failures on standard error are ignored. Never returns.
[[noreturn]] void ReportFailure(FailureCode code, StatementContext context);

// Shorthand for a failure with a layer message.
[[noreturn]] void ReportFailure(Message message, StatementContext context);

// The normal end: closes every unit (files kept, nothing written) and ends
// the process with status 0. Never returns.
[[noreturn]] void EndRun();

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
