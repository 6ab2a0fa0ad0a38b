// A row of a stage record turned into discharge, as a picture of the record
// takes it: what the rating's reader hands over without either knowing the
// other.
#pragma once

#include <cstdint>
#include <functional>

namespace plot {

// What a row is to the picture: the row flags folded into the stretches it
// marks. kNoDate rows have a Q only from a rating of one period and no
// place on a time axis.
enum class RowMark : int { kPlain, kExtrapolated, kNoStage, kOutsidePeriod, kAtOrBelowB, kNoDate };

struct RecordRow {
  std::int64_t minutes = 0;  // since 1970-01-01 00:00; meaningless with kNoDate
  double q = 0.0;            // NaN without Q
  double lower = 0.0;        // NaN without a band
  double upper = 0.0;
  RowMark mark = RowMark::kPlain;
};

// Called once a row, in the record's order, whatever the number of threads.
using RecordRowSink = std::function<void(const RecordRow&)>;

}  // namespace plot
