#include "plot/parallel_for.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "textio/os/processor.h"

namespace plot {

namespace {

// Below this a part costs less than starting its thread.
constexpr std::size_t kMinimumPart = 65536;

}  // namespace

unsigned DefaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
  if (parts == 0) return;
  // Reserved before any thread starts: a vector that grows later could fail
  // while threads run, and a joinable thread destroyed ends the process.
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  std::vector<std::exception_ptr> failures(parts);
  auto run = [&part, &failures](std::size_t k) {
    try {
      part(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  for (std::size_t k = 1; k < parts; ++k) {
    try {
      threads.emplace_back([&run, k] {
        textio::os::SetFloatingPointMode();
        run(k);
      });
    } catch (const std::exception&) {
      // No thread (std::system_error) or no memory for its start
      // (std::bad_alloc): this part runs here.
      run(k);
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& body) {
  const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(std::max(threads, 1u), n / kMinimumPart));
  const std::size_t size = (n + parts - 1) / parts;
  RunParts(parts, [&](std::size_t k) {
    const std::size_t from = std::min(n, k * size);
    body(from, std::min(n, from + size));
  });
}

}  // namespace plot
