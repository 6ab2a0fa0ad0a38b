#include "plot/base/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <thread>

#include "textio/os/processor.h"

namespace plot {

namespace {

// The threads that may still be started; without a budget, as many as asked.
std::atomic<int> spare_threads{INT_MAX};

bool TakeThread() {
  int spare = spare_threads.load();
  while (spare > 0 && !spare_threads.compare_exchange_weak(spare, spare - 1)) {
  }
  return spare > 0;
}

}  // namespace

unsigned DefaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

ThreadBudget::ThreadBudget(unsigned threads) {
  spare_threads = static_cast<int>(std::min<unsigned>(std::max(threads, 1u) - 1, INT_MAX));
}

ThreadBudget::~ThreadBudget() { spare_threads = INT_MAX; }

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
  if (parts == 0) return;
  std::vector<std::exception_ptr> failures(parts);
  std::atomic<std::size_t> next{0};
  auto work = [&part, &failures, &next, parts] {
    for (std::size_t k; (k = next++) < parts;) {
      try {
        part(k);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  };
  {
    // Reserved before any thread starts: a vector that grows later could
    // fail while threads run, and a joinable thread destroyed ends the
    // process.
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    while (threads.size() + 1 < parts && TakeThread()) {
      try {
        threads.emplace_back([&work] {
          textio::os::SetFloatingPointMode();
          work();
        });
      } catch (const std::exception&) {
        // No thread (std::system_error) or no memory for its start
        // (std::bad_alloc): the threads there are do its parts.
        ++spare_threads;
        break;
      }
    }
    work();
    for (std::thread& thread : threads) thread.join();
    spare_threads += static_cast<int>(threads.size());
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

std::size_t PartsOf(std::size_t n, unsigned threads) {
  return std::max<std::size_t>(1, std::min<std::size_t>(std::max(threads, 1u), n / kLeastPart));
}

void ForEachPart(std::size_t n, unsigned threads,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
  const std::size_t parts = PartsOf(n, threads);
  const std::size_t size = (n + parts - 1) / parts;
  RunParts(parts, [&](std::size_t k) {
    const std::size_t from = std::min(n, k * size);
    body(k, from, std::min(n, from + size));
  });
}

void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& body) {
  ForEachPart(n, threads, [&body](std::size_t, std::size_t from, std::size_t to) { body(from, to); });
}

}  // namespace plot
