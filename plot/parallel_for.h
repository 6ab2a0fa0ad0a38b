// Work on a few threads of the standard library. Each part is computed
// alone and every thread runs in the program's floating-point mode, so the
// results have the bits one thread would give, on every platform.
#pragma once

#include <cstddef>
#include <functional>

namespace plot {

// The threads a run takes when none are asked for: the hardware's, at least 1.
unsigned DefaultThreads();

// Calls part(k) once for each k in [0, parts), each on a thread of its own
// but part 0, which the calling thread runs (it also runs any part whose
// thread cannot be started). Returns when every part is done; an exception
// of a part is thrown again here then, the first part's first.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part);

// Calls body(from, to) for contiguous parts that cover [0, n) once each,
// on up to `threads` threads (one for fewer than 65536 elements a thread).
// `body` must touch nothing but its own part. Returns when every part is
// done.
void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace plot
