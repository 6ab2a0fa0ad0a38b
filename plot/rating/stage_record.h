// A stage record turned into discharge, piece by piece as it is read, so that
// a record of any length passes through in a fixed amount of memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "plot/base/expected.h"
#include "plot/input/byte_source.h"
#include "plot/rating/rating_apply.h"
#include "plot/views/record_rows.h"

namespace plot {

// Pieces of the output as they are made; a failure ends the record there.
using OutputSink = std::function<Expected<void>(std::string_view)>;

struct StageRecordOptions {
  bool daily = false;    // a row a calendar day, not a row a time step
  unsigned threads = 1;  // pieces of the record computed at once; the bytes are the same on any number
  std::string q_unit;    // the rating's, naming the daily volume's column
  RecordRowSink rows = {};  // given: every row too, in order, as it goes out
};

// Reads `source`, a table with a header row whose fields are separated by
// semicolons, tabs or commas (the first of them the header holds): the stage
// in the column whose name means H (as a table of gaugings names it), the
// date or time in the first other column. Dates are read as a table of
// gaugings writes them (plot/input/table_dates.h); the order of day and
// month of a/b/yyyy is the one the record's first MiB tells. Writes CSV:
//   date,h,q,q_lower,q_upper,flag
// a row for every line after the header, in order, the date as written: Q
// and its 95 % prediction interval, empty where there is none, and the
// flag, the first that holds: empty, "missing" or "unreadable" (no stage;
// the row is kept), "unreadable_date" (Q still given by a rating of one
// period, none by one of several), "outside_period" (no Q),
// "at_or_below_b", "extrapolated_below" or "extrapolated_above". A decimal
// comma is read where commas do not separate the fields.
//   "Date;W\n2024-05-02 12:00;1,5\n;\n" ->
//   "date,h,q,q_lower,q_upper,flag\n2024-05-02 12:00,1.5,19.7,18.9,20.5,\n,,,,,missing\n"
// With `daily`, a row a calendar day from the first to the last, the
// record in order of time:
//   date,n,q_n,q_mean,q_lower,q_upper,volume_m3,missing,unreadable,
//   outside_period,at_or_below_b,extrapolated_below,extrapolated_above
// n the rows of the day, q_n those with a Q, their mean, the mean of their
// bounds (the rating's error is the same at every step of a day, so it does
// not average away: under full correlation of a monotone curve the mean of
// the bounds is the bound of the mean), the mean times 86400 s, and the rows
// of each flag; a day without rows has n 0 and no Q. The volume's column is
// volume_m3 for Q in m3/s, volume_l for l/s, else volume (Q's unit times s).
// Fails with line 1 when the header names no stage column (or no date
// column that several periods or `daily` need), with the line of a row
// whose date --daily cannot place, or with the reader's or the sink's
// failure.
Expected<void> ApplyToStageRecord(ByteSource& source, const RatingByDate& rating, const StageRecordOptions& options,
                                  const OutputSink& sink);

}  // namespace plot
