// The last values of a costly function of the stage, kept by the stage's
// bits: gaugings are read to a few decimals, so a stage comes back again
// and again (at a centimetre's resolution a few hundred stages make a
// whole file), and each return is a look-up instead of the function.
// A value is the function's own, so the results keep its bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plot {

template <typename Function>
class StageMemo {
 public:
  explicit StageMemo(Function function) : function_(function), slots_(new Slot[kSlots]) {
    const Slot empty{kNoStage, function_(std::bit_cast<double>(kNoStage))};
    for (std::size_t k = 0; k < kSlots; ++k) slots_[k] = empty;
  }

  // function(h), from the memo when h was the last stage kept in its slot.
  double operator()(double h) {
    const std::uint64_t stage = std::bit_cast<std::uint64_t>(h);
    Slot& slot = slots_[(stage * kSpread) >> (64 - kSlotBits)];
    if (slot.stage != stage) slot = {stage, function_(h)};
    return slot.value;
  }

 private:
  // 2^16 slots of 16 bytes: a megabyte, near the processor however the
  // stages fall.
  static constexpr int kSlotBits = 16;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  // Fibonacci hashing: nearby stages, whose bits differ in the low places,
  // land far apart.
  static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
  // The bits of a NaN that no stage has; an empty slot holds its value
  // all the same.
  static constexpr std::uint64_t kNoStage = 0x7FF8DEADBEEF0001;

  struct Slot {
    std::uint64_t stage;
    double value;
  };

  Function function_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace plot
