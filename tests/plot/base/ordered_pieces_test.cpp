#include "plot/base/ordered_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

#include "plot/base/parallel_for.h"

namespace plot {
namespace {

// Pieces numbered as they are read; a piece's computed value is its number
// squared, and its compute takes longer the lower its number ends, so that
// later pieces are often done before earlier ones.
struct Numbered {
  explicit Numbered(std::size_t slots, int pieces) : read(slots), value(slots), pieces(pieces) {}

  OrderedPieceSteps Steps(int stop_after = -1) {
    return {[this](std::size_t slot) {
              if (next == pieces) return false;
              read[slot] = next++;
              in_flight_most = std::max(in_flight_most, next - handed_count.load());
              return true;
            },
            [this](std::size_t slot, std::size_t worker) {
              workers_used = std::max(workers_used.load(), static_cast<int>(worker) + 1);
              std::this_thread::sleep_for(std::chrono::microseconds(50 * (9 - read[slot] % 10)));
              value[slot] = read[slot] * read[slot];
            },
            [this, stop_after](std::size_t slot) {
              handed.push_back(value[slot]);
              return ++handed_count != stop_after;
            }};
  }

  std::vector<int> read;
  std::vector<int> value;
  int pieces;
  int next = 0;
  int in_flight_most = 0;  // read and not handed on
  std::atomic<int> workers_used{0};
  std::vector<int> handed;
  std::atomic<int> handed_count{0};  // read by the reader while pieces are handed on
};

TEST(OrderedPiecesTest, EveryPieceIsHandedOnOnceInOrderWithinTheSlots) {
  struct Case {
    unsigned threads;
    std::size_t slots;
  };
  for (const Case c : {Case{1, 1}, Case{1, 5}, Case{2, 3}, Case{8, 4}, Case{8, 18}, Case{16, 1}}) {
    const ThreadBudget budget(c.threads);
    Numbered numbered(c.slots, 200);
    RunOrderedPieces(c.slots, c.threads, numbered.Steps());
    ASSERT_EQ(numbered.handed.size(), 200u) << c.threads << " threads, " << c.slots << " slots";
    for (int i = 0; i < 200; ++i) EXPECT_EQ(numbered.handed[static_cast<std::size_t>(i)], i * i) << i;
    EXPECT_LE(numbered.in_flight_most, static_cast<int>(c.slots));
    EXPECT_LE(numbered.workers_used, static_cast<int>(c.threads));
  }
}

TEST(OrderedPiecesTest, AHandOnThatFailsStopsTheReadingAndTheRest) {
  for (const unsigned threads : {1u, 4u}) {
    const ThreadBudget budget(threads);
    Numbered numbered(6, 1000);
    RunOrderedPieces(6, threads, numbered.Steps(10));
    EXPECT_EQ(numbered.handed.size(), 10u) << threads << " threads";
    EXPECT_LE(numbered.next, 10 + 6) << "read no further than the slots ahead";
  }
}

TEST(OrderedPiecesTest, AStepThatThrowsStopsEveryThreadAndIsThrownAgain) {
  const ThreadBudget budget(4);
  Numbered numbered(8, 1000);
  OrderedPieceSteps steps = numbered.Steps();
  const auto compute = steps.compute;
  steps.compute = [&](std::size_t slot, std::size_t worker) {
    if (numbered.read[slot] == 20) throw std::runtime_error("piece 20");
    compute(slot, worker);
  };
  EXPECT_THROW(RunOrderedPieces(8, 4, steps), std::runtime_error);
  EXPECT_LE(numbered.handed.size(), 20u);
  EXPECT_LE(numbered.next, 20 + 8);
}

}  // namespace
}  // namespace plot
