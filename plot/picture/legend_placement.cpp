#include "plot/picture/legend_placement.h"

#include <cstddef>

namespace plot {

namespace {

constexpr int kGrid = 13;

}  // namespace

std::optional<PageBox> PlaceLegend(const PageBox& area, double width, double height, double inset,
                                   const std::vector<PagePoint>& gaugings, double clearance,
                                   const std::vector<PagePoint>& curves) {
  const double room_x = area.width - 2 * inset - width;
  const double room_y = area.height - 2 * inset - height;
  if (room_x < 0 || room_y < 0) return std::nullopt;
  std::vector<PageBox> candidates;
  auto at = [&](int i, int j) {
    return PageBox{area.left + inset + room_x * i / (kGrid - 1), area.top + inset + room_y * j / (kGrid - 1), width,
                   height};
  };
  for (auto [i, j] : {std::pair{0, 0}, {kGrid - 1, 0}, {kGrid - 1, kGrid - 1}, {0, kGrid - 1}}) {
    candidates.push_back(at(i, j));
  }
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) candidates.push_back(at(i, j));
  }
  std::optional<PageBox> best;
  std::size_t best_covered = 0;
  for (const PageBox& box : candidates) {
    bool free = true;
    for (const PagePoint& p : gaugings) {
      if (box.Contains(p, clearance)) {
        free = false;
        break;
      }
    }
    if (!free) continue;
    std::size_t covered = 0;
    for (const PagePoint& p : curves) covered += box.Contains(p, 0.0);
    if (!best || covered < best_covered) {
      best = box;
      best_covered = covered;
    }
  }
  return best;
}

}  // namespace plot
