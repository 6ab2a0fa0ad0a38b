// The shape of an observation file, which the dialogue's loader and
// qhfit-plot's reader both read: six header lines, then one (H, Q) pair per
// line. Free of the loader and its run-ending failures, so that a reader
// with failures of its own can share it.
#pragma once

namespace fit {

inline constexpr int HEADER_RECORDS = 6;

}  // namespace fit
