// A stage record turned into discharge, row by row as it is read, so that a
// record of any length passes through in a fixed amount of memory.
#pragma once

#include <functional>
#include <string_view>

#include "plot/base/expected.h"
#include "plot/input/byte_source.h"
#include "plot/rating/rating_apply.h"

namespace plot {

// Pieces of the output as they are made; a failure ends the record there.
using OutputSink = std::function<Expected<void>(std::string_view)>;

// Reads `source`, a table with a header row whose fields are separated by
// semicolons, tabs or commas (the first of them the header holds): the stage
// in the column whose name means H (as a table of gaugings names it), the
// date or time in the first other column, kept as written. Writes CSV:
//   date,h,q,q_lower,q_upper,flag
// a row for every line after the header, in order: Q and its 95 % prediction
// interval, empty where there is none, and the flag: empty, "missing" or
// "unreadable" (no stage; the row is kept), "at_or_below_b",
// "extrapolated_below" or "extrapolated_above". A decimal comma is read
// where commas do not separate the fields. Fails with line 1 when the
// header names no stage column, or with the reader's or the sink's failure.
//   "Date;W\n2024-05-02 12:00;1,5\n;\n" ->
//   "date,h,q,q_lower,q_upper,flag\n2024-05-02 12:00,1.5,19.7,18.9,20.5,\n,,,,,missing\n"
Expected<void> ApplyToStageRecord(ByteSource& source, const AppliedRating& rating, const OutputSink& sink);

}  // namespace plot
