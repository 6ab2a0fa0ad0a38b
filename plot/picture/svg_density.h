// Many points drawn as their density: a grid of square cells over a panel,
// each cell that holds points shaded by how many, so that a picture of
// millions of gaugings stays as small and as quick as one of thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/base/parallel_for.h"
#include "plot/picture/legend_placement.h"

namespace plot::svg {

class Page;

// Up to this many gaugings each is drawn as a marker of its own.
inline constexpr std::size_t kMarkersUpTo = 5000;

class DensityGrid {
 public:
  // The panel [left, right] x [top, bottom] in page coordinates.
  DensityGrid(double left, double top, double right, double bottom);

  // A point in page coordinates; one that is not finite is left out, one
  // off the panel counts in the nearest cell.
  void Add(double x, double y);

  // Add(point(i)) for each i in [0, n), counted in parts on up to `threads`
  // threads into grids of their own, then added up in the parts' order.
  // `point` must be safe to call from several threads at once.
  template <typename PointOf>
  void AddEach(std::size_t n, unsigned threads, PointOf point) {
    ParallelReduce(
        n, threads, this,
        [&](std::size_t from, std::size_t to) {
          DensityGrid part = Empty();
          for (std::size_t i = from; i < to; ++i) {
            if (const std::optional<PagePoint> p = point(i)) part.Add(p->x, p->y);
          }
          return part;
        },
        [](DensityGrid* all, const DensityGrid& part) {
          all->Join(part);
          return all;
        });
  }

  // The occupied cells, row by row, in `colour`: the opacity grows by one
  // step for each doubling of the count, from `lightest` percent for one
  // point to `fullest` percent for the fullest cell. Integer steps only, so
  // the bytes are the same on every platform.
  void Draw(Page& page, const char* colour, int lightest, int fullest) const;

  // The centres of the occupied cells, and how far a cell reaches from its
  // centre: what the legend must keep clear of.
  std::vector<PagePoint> Occupied() const;
  static double Reach();

 private:
  // A grid of the same panel and cells as `shape` with `cells` counts of 0.
  // It reads nothing of shape's counts, which other parts may be adding to.
  DensityGrid(const DensityGrid& shape, std::size_t cells);
  DensityGrid Empty() const { return DensityGrid(*this, counts_.size()); }
  void Join(const DensityGrid& part);

  double left_, top_;
  int columns_, rows_;
  std::vector<std::uint32_t> counts_;
};

// Whether the gaugings are shaded rather than drawn one by one.
inline bool Shaded(std::size_t gaugings) { return gaugings > kMarkersUpTo; }

// The legend's word for the gaugings when they are shaded.
std::string DensityNote();

}  // namespace plot::svg
