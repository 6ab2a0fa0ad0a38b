// A stream of pieces read one after another, computed on several threads at
// once and handed on in the order they were read, each as soon as it and
// every piece before it are done. Nobody waits for a batch: while one thread
// hands a piece on (a write to a slow disk, say), the others read and
// compute the next ones, as far ahead as the slots allow.
#pragma once

#include <cstddef>
#include <functional>

namespace plot {

struct OrderedPieceSteps {
  // Fills `slot` with the next piece; false at the end, after which it is
  // not called again. One call at a time, in the pieces' order.
  std::function<bool(std::size_t slot)> read;
  // Computes the piece in `slot` on the thread numbered `worker`, which no
  // other thread has meanwhile (so that what a thread keeps, it keeps alone).
  std::function<void(std::size_t slot, std::size_t worker)> compute;
  // Takes the computed piece in `slot`, one at a time in the pieces' order;
  // false stops the stream: nothing further is read or handed on.
  std::function<bool(std::size_t slot)> hand_on;
};

// Runs the steps over the pieces on up to `threads` threads of the budget
// (plot/base/parallel_for.h; workers numbered from 0 below `threads`), at
// most `slots` pieces read and not yet handed on. With one thread (or one
// slot) each piece is read, computed and handed on before the next is
// read. An exception of a step stops the stream and is thrown again here.
void RunOrderedPieces(std::size_t slots, unsigned threads, const OrderedPieceSteps& steps);

}  // namespace plot
