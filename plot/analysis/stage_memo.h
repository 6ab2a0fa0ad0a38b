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
  // For about `calls` stages: no more slots than twice as many (a file of
  // thirty gaugings fills 64 slots, not a megabyte of them).
  StageMemo(Function function, std::size_t calls) : function_(function), slot_bits_(SlotBitsFor(calls)) {
    const std::size_t slots = std::size_t{1} << slot_bits_;
    slots_.reset(new Slot[slots]);
    const Slot empty{kNoStage, function_(std::bit_cast<double>(kNoStage))};
    for (std::size_t k = 0; k < slots; ++k) slots_[k] = empty;
  }

  // function(h), from the memo when h was the last stage kept in its slot.
  double operator()(double h) {
    const std::uint64_t stage = std::bit_cast<std::uint64_t>(h);
    Slot& slot = slots_[(stage * kSpread) >> (64 - slot_bits_)];
    if (slot.stage != stage) slot = {stage, function_(h)};
    return slot.value;
  }

 private:
  // At most 2^16 slots of 16 bytes: a megabyte, near the processor however
  // the stages fall.
  static constexpr int kMostSlotBits = 16;
  static constexpr int SlotBitsFor(std::size_t calls) {
    int bits = 4;
    while (bits < kMostSlotBits && (std::size_t{1} << bits) < 2 * calls) ++bits;
    return bits;
  }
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
  int slot_bits_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace plot
