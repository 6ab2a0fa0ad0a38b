// Work on a few threads of the standard library. Each part is computed
// alone and every thread runs in the program's floating-point mode; results
// of parts are kept by part and combined in the parts' order, so they have
// the bits one thread would give, on every platform and any number of
// threads.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace plot {

// The threads a run takes when none are asked for: the hardware's, at least 1.
unsigned DefaultThreads();

// Below this many elements a part costs less than starting its thread.
inline constexpr std::size_t kLeastPart = 65536;

// While one lives, at most `threads` threads are alive at once, the one
// that made it among them: every RunParts under it, however nested, starts
// a thread only while the budget has one to spare, and otherwise leaves the
// part to the threads it has. Without one, each RunParts starts a thread a
// part. One at a time in a process.
class ThreadBudget {
 public:
  explicit ThreadBudget(unsigned threads);
  ~ThreadBudget();
  ThreadBudget(const ThreadBudget&) = delete;
  ThreadBudget& operator=(const ThreadBudget&) = delete;
};

// Calls part(k) once for each k in [0, parts): the calling thread and up to
// parts - 1 threads it starts take the parts one after another (a thread
// that cannot be started, or that the budget does not allow, leaves its
// parts to the others). Returns when every part is done; an exception of a
// part is thrown again here then, the lowest part's.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part);

// Each step once, beside each other when `beside` (on threads of the
// budget), else one after another in the order given.
template <typename... Steps>
void RunSteps(bool beside, Steps&&... steps) {
  if (!beside) {
    (steps(), ...);
    return;
  }
  const std::array<std::function<void()>, sizeof...(Steps)> all{std::function<void()>(std::ref(steps))...};
  RunParts(all.size(), [&all](std::size_t k) { all[k](); });
}

// Calls body(k, from, to) for the contiguous parts k that cover [0, n) once
// each, as many as `threads` threads take with kLeastPart elements or more
// a part (one for fewer). `body` must touch nothing but its own part.
// Returns when every part is done.
std::size_t PartsOf(std::size_t n, unsigned threads);
void ForEachPart(std::size_t n, unsigned threads,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& body);

// ForEachPart for a body that needs no part's number.
void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& body);

// part(from, to) for each part as ForEachPart cuts [0, n), the results
// kept by part and folded into `first` in the parts' order by
// combine(result, part's).
template <typename Result, typename Part, typename Combine>
Result ParallelReduce(std::size_t n, unsigned threads, Result first, Part part, Combine combine) {
  using PartResult = decltype(part(std::size_t{0}, std::size_t{0}));
  std::vector<std::optional<PartResult>> parts(PartsOf(n, threads));
  ForEachPart(n, threads, [&](std::size_t k, std::size_t from, std::size_t to) { parts[k].emplace(part(from, to)); });
  for (std::optional<PartResult>& result : parts) first = combine(std::move(first), std::move(*result));
  return first;
}

}  // namespace plot
