// Element-wise work on a few threads. Each element is computed alone and
// every thread runs in the program's floating-point mode, so the results
// have the bits one thread would give, on every platform.
#pragma once

#include <cstddef>
#include <functional>

namespace plot {

// Calls body(from, to) for contiguous parts that cover [0, n) once each,
// on up to four threads (one for fewer than 65536 elements, and wherever a
// thread cannot be started). `body` must not throw and must touch nothing
// but its own part. Returns when every part is done.
void ParallelFor(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace plot
