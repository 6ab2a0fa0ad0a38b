#include "plot/base/ordered_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "plot/base/parallel_for.h"

namespace plot {

namespace {

// Every thread takes whatever there is to do, handing on first (it frees a
// slot), else reading a piece and computing it, else waiting. No thread has
// a part of its own, so any number of threads the budget gives finishes the
// stream: one alone reads, computes and hands on in turn.
class OrderedPieces {
 public:
  OrderedPieces(std::size_t slots, const OrderedPieceSteps& steps) : steps_(steps), done_(slots, false) {}

  void Work(std::size_t worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::size_t slots = done_.size();
    for (;;) {
      if (stopped_) return;
      if (!handing_ && CanHandOn()) {
        handing_ = true;
        while (!stopped_ && CanHandOn()) {
          const std::size_t slot = next_hand_ % slots;
          const bool go_on = Unlocked(lock, [&] { return steps_.hand_on(slot); });
          done_[slot] = false;
          ++next_hand_;
          if (!go_on) stopped_ = true;
          changed_.notify_all();
        }
        handing_ = false;
        continue;
      }
      if (!reading_ && !at_end_ && next_read_ < next_hand_ + slots) {
        reading_ = true;
        const std::size_t slot = next_read_ % slots;
        const bool more = Unlocked(lock, [&] { return steps_.read(slot); });
        reading_ = false;
        changed_.notify_all();
        if (!more) {
          at_end_ = true;
          continue;
        }
        ++next_read_;
        Unlocked(lock, [&] {
          steps_.compute(slot, worker);
          return true;
        });
        done_[slot] = true;
        changed_.notify_all();
        continue;
      }
      // At the end every piece left is being computed, and the thread that
      // computes it, or the one handing on, hands it on.
      if (at_end_) return;
      changed_.wait(lock);
    }
  }

 private:
  bool CanHandOn() const { return next_hand_ < next_read_ && done_[next_hand_ % done_.size()]; }

  // A step outside the lock; one that throws stops the stream, so that no
  // thread waits for a piece that will never come.
  template <typename Step>
  bool Unlocked(std::unique_lock<std::mutex>& lock, Step&& step) {
    lock.unlock();
    try {
      const bool result = step();
      lock.lock();
      return result;
    } catch (...) {
      lock.lock();
      stopped_ = true;
      changed_.notify_all();
      throw;
    }
  }

  const OrderedPieceSteps& steps_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;  // by slot: computed, not yet handed on
  std::size_t next_read_ = 0;  // pieces read
  std::size_t next_hand_ = 0;  // pieces handed on
  bool reading_ = false;
  bool handing_ = false;
  bool at_end_ = false;
  bool stopped_ = false;
};

}  // namespace

void RunOrderedPieces(std::size_t slots, unsigned threads, const OrderedPieceSteps& steps) {
  OrderedPieces pieces(std::max<std::size_t>(slots, 1), steps);
  RunParts(std::max(threads, 1u), [&pieces](std::size_t worker) { pieces.Work(worker); });
}

}  // namespace plot
