/*
 * Counts points into a grid of square cells laid from the panel's left and top edges, then draws
 * one rectangle per occupied cell. The counts are one flat vector, row after row, so counting,
 * drawing and listing all find a cell at row * columns + column. Grids filled by separate parts
 * have the same shape and are joined cell by cell, before the result is drawn or listed.
 */
#include "plot/picture/svg_density.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "plot/base/output_text.h"
#include "plot/picture/svg_page.h"

namespace plot::svg {

namespace {

// Page pixels per cell side: fine enough to show the scatter's shape, coarse
// enough that a full panel stays well under a megabyte.
constexpr double kCell = 6;

// At least one cell, even for a panel of no width, so that CellOf has a last index and Draw a
// maximum. A width of 100 gives 17 cells, the last reaching 2 past the edge.
int CellCount(double from, double to) { return std::max(1, static_cast<int>(std::ceil((to - from) / kCell))); }

// The comparison with count is made in double, before the cast, because casting a value too large
// for int is undefined.
int CellOf(double offset, int count) {
  const double cell = std::floor(offset / kCell);
  if (!(cell > 0)) return 0;
  return cell >= count ? count - 1 : static_cast<int>(cell);
}

}  // namespace

DensityGrid::DensityGrid(double left, double top, double right, double bottom)
    : left_(left),
      top_(top),
      columns_(CellCount(left, right)),
      rows_(CellCount(top, bottom)),
      counts_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {}

void DensityGrid::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const std::size_t cell = static_cast<std::size_t>(CellOf(y - top_, rows_)) * static_cast<std::size_t>(columns_) +
                           static_cast<std::size_t>(CellOf(x - left_, columns_));
  // A full counter stays at its maximum; wrapping to 0 would make the cell look empty.
  if (counts_[cell] != UINT32_MAX) ++counts_[cell];
}

DensityGrid::DensityGrid(const DensityGrid& shape, std::size_t cells)
    : left_(shape.left_), top_(shape.top_), columns_(shape.columns_), rows_(shape.rows_), counts_(cells, 0) {}

void DensityGrid::Join(const DensityGrid& part) {
  for (std::size_t cell = 0; cell < counts_.size(); ++cell) {
    // Comparing with the room left avoids forming a sum that could wrap.
    const std::uint32_t room = UINT32_MAX - counts_[cell];
    counts_[cell] = part.counts_[cell] < room ? counts_[cell] + part.counts_[cell] : UINT32_MAX;
  }
}

void DensityGrid::Draw(Page& page, const char* colour, int lightest, int fullest) const {
  const std::uint32_t most = *std::max_element(counts_.begin(), counts_.end());
  if (most == 0) return;
  const int steps = std::bit_width(most);
  page.Raw(std::string("<g fill=\"") + colour + "\">");
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const std::uint32_t count = counts_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                          static_cast<std::size_t>(column)];
      if (count == 0) continue;
      // With 12 to 60 percent and a fullest cell of 1000 (10 bits), a count of 5 (3 bits) gives 12
      // + 48 * 3 / 10 = 26.
      const int opacity = lightest + (fullest - lightest) * std::bit_width(count) / steps;
      page.Raw("<rect x=\"" + Px(left_ + kCell * column) + "\" y=\"" + Px(top_ + kCell * row) + "\" width=\"" +
               Px(kCell) + "\" height=\"" + Px(kCell) + "\" fill-opacity=\"" + FixedText(opacity / 100.0, 2) + "\"/>");
    }
  }
  page.Raw("</g>");
}

std::vector<PagePoint> DensityGrid::Occupied() const {
  std::vector<PagePoint> centres;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      if (counts_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)] != 0) {
        centres.push_back({left_ + kCell * (column + 0.5), top_ + kCell * (row + 0.5)});
      }
    }
  }
  return centres;
}

double DensityGrid::Reach() { return kCell * 0.75; }

std::string DensityNote() { return "shaded by count per cell"; }

}  // namespace plot::svg
