#include "plot/parallel_for.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "textio/os/processor.h"

namespace plot {

namespace {

constexpr std::size_t kMinimumPart = 65536;
constexpr unsigned kMaxThreads = 4;

}  // namespace

void ParallelFor(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body) {
  const unsigned available = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
  const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(available, n / kMinimumPart));
  const std::size_t size = (n + parts - 1) / std::max<std::size_t>(parts, 1);
  std::vector<std::thread> threads;
  std::size_t from = size;  // the first part is the calling thread's
  for (; from < n; from += size) {
    const std::size_t to = std::min(n, from + size);
    try {
      threads.emplace_back([&body, from, to] {
        textio::os::SetFloatingPointMode();
        body(from, to);
      });
    } catch (const std::system_error&) {
      body(from, to);
    }
  }
  body(0, std::min(n, size));
  for (std::thread& thread : threads) thread.join();
}

}  // namespace plot
