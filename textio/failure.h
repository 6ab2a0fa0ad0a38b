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

}  // namespace textio
