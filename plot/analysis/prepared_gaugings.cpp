/*
 * Puts gaugings into stage order and precomputes their logarithms, the centred ln Q and, once b is
 * given, running sums over the ordered values. The permutation is found beside the logarithms,
 * which are taken in input order and carried through it afterwards; centring and sums follow on
 * the reordered values. Elementwise work is split among threads, but each sum is accumulated in
 * one fixed order, so the thread count does not alter its rounding.
 */
#include "plot/analysis/prepared_gaugings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>

#include "plot/base/parallel_for.h"
#include "plot/base/portable_math.h"

namespace plot {

namespace {

// Below this many values std::stable_sort is quicker than the passes of
// the radix sort.
constexpr std::size_t kRadixFrom = 4096;
// Caps the radix sort at 2^12 = 4096 buckets, however far apart the keys lie.
constexpr int kBucketBits = 12;

// The bits of v as an unsigned number in the order of the doubles: a
// positive's with the sign bit set, a negative's all inverted. -0 is taken
// as 0 first, as < takes it.
std::uint64_t OrderedBits(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v + 0.0);
  return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The index breaks ties between equal keys, so std::sort, which is not stable itself, still leaves
// equal values in input order.
struct Keyed {
  std::uint64_t key;
  std::size_t index;
  bool operator<(const Keyed& other) const {
    return key < other.key || (key == other.key && index < other.index);
  }
};

// Into buckets by the highest bits in which the keys differ, in one stable
// pass, then each bucket sorted by key and position, on up to `threads`
// threads: (key, position) orders the values as the stable sort does.
std::vector<std::size_t> RadixOrder(std::span<const double> values, unsigned threads) {
  const std::size_t n = values.size();
  std::vector<Keyed> items(n);
  std::uint64_t low = ~std::uint64_t{0}, high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    items[i] = {OrderedBits(values[i]), i};
    low = std::min(low, items[i].key);
    high = std::max(high, items[i].key);
  }
  // A key range of 99999 has width 17, so shift is 5 and there are (99999 >> 5) + 1 = 3125
  // buckets. When all keys are equal, width and shift are 0 and one bucket takes everything.
  const int width = std::bit_width(high - low);
  const int shift = std::max(0, width - kBucketBits);
  const std::size_t buckets = static_cast<std::size_t>(((high - low) >> shift) + 1);
  // Counts go in one place higher, so that after the running addition bucket k occupies start[k]
  // up to start[k + 1]. The copy in next advances as items are placed, while start keeps the
  // bounds for the sorts.
  std::vector<std::size_t> start(buckets + 1, 0);
  for (const Keyed& item : items) ++start[((item.key - low) >> shift) + 1];
  for (std::size_t k = 0; k < buckets; ++k) start[k + 1] += start[k];
  std::vector<Keyed> sorted(n);
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const Keyed& item : items) sorted[next[(item.key - low) >> shift]++] = item;
  const std::size_t parts = threads > 1 && n >= kLeastPart ? std::min<std::size_t>(threads, buckets) : 1;
  RunParts(parts, [&](std::size_t part) {
    // Neighbouring parts share a bound, so each bucket is sorted by exactly one part: 3125 buckets
    // in 4 parts split at 781, 1562 and 2343.
    for (std::size_t k = part * buckets / parts; k < (part + 1) * buckets / parts; ++k) {
      std::sort(sorted.begin() + start[k], sorted.begin() + start[k + 1]);
    }
  });
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = sorted[i].index;
  return order;
}

}  // namespace

// Stores sums of x - shift and y from both ends, meeting at the middle: before[k] covers the first
// k values, from[k] those from middle + k to the end. With n = 5, middle is 2, before has entries
// 0 to 2 and from has entries 0 to 3, the outermost being empty sums of 0.
void TakeStageOrderSums(std::span<const double> x, std::span<const double> y, StageOrderSums& sums, unsigned threads) {
  const std::size_t n = x.size();
  double total = 0.0;
  for (const double v : x) total += v;
  // Taking x about its mean keeps the squares and products small, so differences of these sums
  // lose fewer digits.
  sums.shift = total / static_cast<double>(n);
  const double shift = sums.shift;
  const std::size_t middle = n / 2;
  sums.middle = middle;
  for (RunningSums* side : {&sums.before, &sums.from}) {
    const std::size_t size = side == &sums.before ? middle + 1 : n - middle + 1;
    for (std::vector<double>* each : {&side->x, &side->xx, &side->y, &side->xy}) each->resize(size);
  }
  // Each sum one gauging after the other, kept where the search reads it;
  // the two directions need nothing of each other.
  RunSteps(
      threads > 1 && n >= kLeastPart,
      [&] {
        RunningSums& to = sums.from;
        double sx = 0.0, sxx = 0.0, sy = 0.0, sxy = 0.0;
        to.x[n - middle] = to.xx[n - middle] = to.y[n - middle] = to.xy[n - middle] = 0.0;
        // Runs on below the middle without storing, because the totals over all n values are taken
        // from this pass. The test before the decrement ends the unsigned count at 0.
        for (std::size_t i = n; i-- > 0;) {
          const double v = x[i] - shift;
          sx = sx + v;
          sxx = sxx + v * v;
          sy = sy + y[i];
          sxy = sxy + v * y[i];
          if (i >= middle) {
            to.x[i - middle] = sx;
            to.xx[i - middle] = sxx;
            to.y[i - middle] = sy;
            to.xy[i - middle] = sxy;
          }
        }
        sums.x = sx;
        sums.xx = sxx;
        sums.y = sy;
        sums.xy = sxy;
      },
      [&] {
        RunningSums& to = sums.before;
        double px = 0.0, pxx = 0.0, py = 0.0, pxy = 0.0;
        to.x[0] = to.xx[0] = to.y[0] = to.xy[0] = 0.0;
        for (std::size_t i = 0; i < middle; ++i) {
          const double v = x[i] - shift;
          px = px + v;
          pxx = pxx + v * v;
          py = py + y[i];
          pxy = pxy + v * y[i];
          to.x[i + 1] = px;
          to.xx[i + 1] = pxx;
          to.y[i + 1] = py;
          to.xy[i + 1] = pxy;
        }
      });
}

std::vector<std::size_t> AscendingOrder(std::span<const double> values, unsigned threads) {
  if (values.size() >= kRadixFrom) return RadixOrder(values, threads);
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Needs values without NaN, which would break the ordering the sort relies on.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t k) { return values[i] < values[k]; });
  return order;
}

PreparedGaugings PrepareGaugings(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                                 unsigned threads) {
  PreparedGaugings g;
  g.h = h;
  g.q = q;
  g.b = b;
  const std::size_t n = h.size();
  g.log_q.resize(n);
  if (b) g.log_h.resize(n);
  std::vector<std::size_t> order;
  // The logarithms are indexed as the input is, so they need nothing from order, which is read
  // only after both steps are done. Every q must be above 0 and, with b given, every h above b for
  // the logarithms to be finite.
  RunSteps(
      threads > 1 && n >= kLeastPart, [&] { order = AscendingOrder(h, threads); },
      [&] {
        ParallelFor(n, threads, [&](std::size_t from, std::size_t to) {
          for (std::size_t i = from; i < to; ++i) g.log_q[i] = Log(q[i]);
          if (b) {
            for (std::size_t i = from; i < to; ++i) g.log_h[i] = Log(h[i] - *b);
          }
        });
      });
  g.sorted_h.resize(n);
  g.centred_log_q.resize(n);
  std::vector<double> sorted_log_h(b ? n : 0);
  ParallelFor(n, threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      g.sorted_h[i] = h[order[i]];
      g.centred_log_q[i] = g.log_q[order[i]];
    }
    if (b) {
      for (std::size_t i = from; i < to; ++i) sorted_log_h[i] = g.log_h[order[i]];
    }
  });
  // Holds plain ln Q in stage order until the mean is subtracted below.
  std::vector<double>& y = g.centred_log_q;
  double sum_y = 0.0;
  for (const double v : y) sum_y += v;
  const double mean_y = sum_y / static_cast<double>(n);
  ParallelFor(n, threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) y[i] -= mean_y;
  });
  for (const double v : y) g.log_q_squares += v * v;
  if (b) {
    TakeStageOrderSums(sorted_log_h, y, g.sums_at_b, threads);
  } else if (n > 0) {
    // With t = smallest - b, H - b is this difference plus t, whatever b is: stages 1.2 and 1.5
    // with b = 1.0 give 0.3 + 0.2 = 0.5. The guard on n is needed because front() requires an
    // element.
    g.above_smallest.resize(n);
    const double smallest = g.sorted_h.front();
    for (std::size_t i = 0; i < n; ++i) g.above_smallest[i] = g.sorted_h[i] - smallest;
  }
  g.stages = g.sorted_h;
  // std::unique drops only adjacent repeats, so it relies on the sorted order: 1.2, 1.2, 1.5
  // becomes 1.2, 1.5.
  g.stages.erase(std::unique(g.stages.begin(), g.stages.end()), g.stages.end());
  return g;
}

}  // namespace plot
