// Columns of n doubles filled in parts on up to a few threads, which also
// take the first touch of the new storage: a std::vector would be zeroed
// on one thread first, a walk over all its memory before the real one.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "plot/base/parallel_for.h"

namespace plot {

// One column; fill(from, to, values) sets elements [from, to), `values`
// the column's start.
class FilledColumn {
 public:
  template <typename Fill>
  FilledColumn(std::size_t n, unsigned threads, Fill fill)
      : FilledColumn(std::unique_ptr<double[]>(new double[n]), n, threads, fill) {}

  // The same into storage of n doubles no longer needed for what it held.
  template <typename Fill>
  FilledColumn(std::unique_ptr<double[]> storage, std::size_t n, unsigned threads, Fill fill)
      : values_(std::move(storage)), n_(n) {
    ParallelFor(n, threads, [&](std::size_t from, std::size_t to) { fill(from, to, values_.get()); });
  }

  std::span<const double> values() const { return {values_.get(), n_}; }

 private:
  std::unique_ptr<double[]> values_;
  std::size_t n_;
};

// Two columns; fill(from, to, first, second) sets elements [from, to) of
// both, `first` and `second` the columns' starts.
class TwoColumns {
 public:
  template <typename Fill>
  TwoColumns(std::size_t n, unsigned threads, Fill fill) : first_(new double[n]), second_(new double[n]), n_(n) {
    ParallelFor(n, threads, [&](std::size_t from, std::size_t to) { fill(from, to, first_.get(), second_.get()); });
  }

  std::span<const double> first() const { return {first_.get(), n_}; }
  std::span<const double> second() const { return {second_.get(), n_}; }

  // Both columns given up: the second freed, the first's storage handed on
  // for a column of the same length.
  std::unique_ptr<double[]> Release() && {
    second_.reset();
    n_ = 0;
    return std::move(first_);
  }

 private:
  std::unique_ptr<double[]> first_, second_;
  std::size_t n_;
};

}  // namespace plot
