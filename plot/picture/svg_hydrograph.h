// The hydrograph of a stage record turned into discharge: Q over time with
// its 95 % band, the stretches without Q shaded. The record passes through
// row by row; the picture keeps a bounded number of time buckets, so that
// its memory is the page's, not the record's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plot/base/expected.h"
#include "plot/picture/legend_placement.h"
#include "plot/views/record_rows.h"

namespace plot::svg {

// The panel of Q against time on the page.
inline constexpr PageBox kHydrographPanel{80, 64, 850, 360};

// Rows a record may have and still be drawn one by one.
inline constexpr std::size_t kHydrographRowsUpTo = 5000;

// The moments of some rows: the first and the last.
struct MomentSpan {
  std::int64_t from = INT64_MAX;
  std::int64_t to = INT64_MIN;
  bool Empty() const { return from > to; }
  void Add(std::int64_t minutes);
  void Join(const MomentSpan& other);
};

// The rows of one stretch of time.
struct TimeBucket {
  MomentSpan with_q;  // the rows with a Q
  double q_min, q_max;
  std::int64_t q_min_at = 0, q_max_at = 0;  // the first moment of each
  double lower_min, upper_max;  // of the rows with a band
  MomentSpan extrapolated;
  double extrapolated_min, extrapolated_max;
  std::array<MomentSpan, 3> marked;  // kNoStage, kOutsidePeriod, kAtOrBelowB
  TimeBucket();
  void Join(const TimeBucket& other);
  // q_min or q_max taken by a row at `at`, the first moment on a tie.
  void Least(double q, std::int64_t at);
  void Greatest(double q, std::int64_t at);
};

class HydrographRecord {
 public:
  static constexpr std::size_t kBuckets = 1024;

  // The rows in any order; rows without a date are counted alone. Buckets
  // are whole multiples of a width that doubles, merging pairs, whenever
  // the rows span more than kBuckets of them: the same rows give the same
  // buckets in whatever order they come.
  void Add(const RecordRow& row);

  std::size_t dated() const { return dated_; }
  std::size_t undated() const { return undated_; }
  bool thinned() const { return dated_ > kHydrographRowsUpTo; }
  std::int64_t width() const { return width_; }  // minutes a bucket
  // By index: bucket k holds the minutes [k * width, (k + 1) * width).
  const std::map<std::int64_t, TimeBucket>& buckets() const { return buckets_; }
  // The dated rows while there are no more than kHydrographRowsUpTo.
  const std::vector<RecordRow>& rows() const { return rows_; }

 private:
  void Halve();

  std::size_t dated_ = 0;
  std::size_t undated_ = 0;
  std::int64_t width_ = 1;
  std::map<std::int64_t, TimeBucket> buckets_;
  std::vector<RecordRow> rows_;
};

struct HydrographText {
  std::string title;  // the rating's source: its title, else its file
  std::string q_unit;
};

// The picture; fails, one line, when no row has a date to place it at.
Expected<std::string> DrawHydrograph(const HydrographRecord& record, const HydrographText& text);

}  // namespace plot::svg
