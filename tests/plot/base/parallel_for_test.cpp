#include "plot/base/parallel_for.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <pthread.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plot/command/command.h"
#include "support/random_inputs.h"
#include "support/temp_folder.h"

namespace plot {
namespace {

// The threads of this process now, as Linux counts them; 0 elsewhere.
int LiveThreads() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "Threads:") {
      int threads = 0;
      status >> threads;
      return threads;
    }
  }
  return 0;
}

// The most threads seen alive while `work` runs on this thread, besides
// those alive before it (the sampler's own and any of a sanitizer's runtime),
// this thread counted.
template <typename Work>
int MostLiveThreads(Work work) {
  std::atomic<bool> done{false};
  std::atomic<int> most{0};
  std::atomic<int> before{-1};
  std::thread sampler([&] {
    before = LiveThreads();
    while (!done) {
      most = std::max(most.load(), LiveThreads());
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  while (before < 0) std::this_thread::yield();
  work();
  done = true;
  sampler.join();
  return most - before + 1;
}

// Parts that wait for each other: done only when `parts` threads run them at once.
struct Rendezvous {
  explicit Rendezvous(int parts) : waiting(parts) {}
  bool Meet() {
    --waiting;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waiting > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    return waiting <= 0;
  }
  std::atomic<int> waiting;
};

TEST(ParallelForTest, ExceptionOfTheLowestPartComesAfterEveryPart) {
  for (const unsigned budget : {1u, 3u, 8u}) {
    const ThreadBudget threads(budget);
    std::vector<std::atomic<int>> runs(6);
    try {
      RunParts(runs.size(), [&](std::size_t k) {
        ++runs[k];
        if (k == 2 || k == 4) throw std::runtime_error("part " + std::to_string(k));
      });
      ADD_FAILURE() << "nothing thrown on a budget of " << budget;
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "part 2") << budget;
    }
    for (const std::atomic<int>& run : runs) EXPECT_EQ(run, 1) << budget;
  }
}

TEST(ParallelForTest, PartsOfAThreadThatCannotStartRunOnTheOthers) {
#ifndef __linux__
  GTEST_SKIP() << "the threads' stacks are made too large to have through glibc";
#else
  // No stack can be had for a thread of this size: every start fails.
  pthread_attr_t usual;
  pthread_attr_t huge;
  ASSERT_EQ(pthread_getattr_default_np(&usual), 0);
  ASSERT_EQ(pthread_attr_init(&huge), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 46), 0);
  const ThreadBudget threads(2);
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  std::vector<std::thread::id> ran(4);
  RunParts(ran.size(), [&](std::size_t k) { ran[k] = std::this_thread::get_id(); });
  ASSERT_EQ(pthread_setattr_default_np(&usual), 0);
  pthread_attr_destroy(&huge);
  pthread_attr_destroy(&usual);
  for (const std::thread::id& id : ran) EXPECT_EQ(id, std::this_thread::get_id());

  // The thread that failed to start is the budget's again.
  Rendezvous both(2);
  std::vector<char> met(2);
  RunParts(met.size(), [&](std::size_t k) { met[k] = both.Meet(); });
  EXPECT_EQ(met, std::vector<char>(2, 1));
#endif
}

TEST(ParallelForTest, ReduceCombinesThePartsInOrder) {
  const std::size_t n = 5 * kLeastPart + 17;
  // Strings do not commute: any other order of the parts shows.
  const auto named = [](std::size_t from, std::size_t to) { return std::to_string(from) + "-" + std::to_string(to) + ";"; };
  const auto joined = [](std::string all, const std::string& part) { return all + part; };
  for (const unsigned threads : {1u, 2u, 5u, 16u}) {
    std::string expected;
    const std::size_t size = (n + std::min(threads, 5u) - 1) / std::min(threads, 5u);
    for (std::size_t from = 0; from < n; from += size) expected += named(from, std::min(n, from + size));
    EXPECT_EQ(ParallelReduce(n, threads, std::string(), named, joined), expected) << threads;
  }
}

TEST(ParallelForTest, NestedPartsStayWithinTheBudget) {
  if (LiveThreads() == 0) GTEST_SKIP() << "threads are counted through Linux's /proc";
  for (const unsigned budget : {1u, 2u, 4u, 8u}) {
    const int most = MostLiveThreads([budget] {
      const ThreadBudget threads(budget);
      RunParts(8, [](std::size_t) {
        RunParts(8, [](std::size_t) {
          RunSteps(
              true, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); },
              [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        });
      });
    });
    EXPECT_LE(most, static_cast<int>(budget));
    if (budget > 1) {
      EXPECT_GT(most, 1) << "no thread started on a budget of " << budget;
    }
  }
}

class ThreadBudgetRunTest : public test_support::TempFolderTest {};

TEST_F(ThreadBudgetRunTest, RunOfALargeFileStaysWithinItsThreads) {
  if (LiveThreads() == 0) GTEST_SKIP() << "threads are counted through Linux's /proc";
  // Enough gaugings for every step to be cut into parts on 8 threads and for
  // the models to be fitted beside each other; b given, as its search is a
  // step on one thread.
  std::string bytes = "generated\nstation\n\n\n\n     H          Q\n";
  test_support::RandomBits random(20261230);
  for (std::size_t i = 0; i < 9 * kLeastPart; ++i) {
    const int h = 500 + static_cast<int>(random.Below(4500));
    bytes += std::to_string(h / 1000) + "." + std::to_string(1000 + h % 1000).substr(1) + " " +
             std::to_string(10 + random.Below(900)) + "\n";
  }
  const std::string file = WriteFile("large.txt", bytes);
  for (const char* threads : {"1", "2", "4", "8"}) {
    CommandResult result;
    const int most = MostLiveThreads([&] {
      result = RunCommand({file, "--model", "both", "--b", "0.2", "--threads", threads, "--svg", PathOf("large.svg")}, "0");
    });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_LE(most, std::stoi(threads));
  }
}

}  // namespace
}  // namespace plot
