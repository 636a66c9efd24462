// Spreading jobs over threads: every index once, results alike on any number of threads.
#include "analysis/parallel_runs.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <stdexcept>

namespace {

// For 1, 2 and 5 threads, each of the 1000 indices runs exactly once, on a worker numbered from 0
// to threads - 1, and RunSeed(42, i) gives a different seed for each i. Each job writes only its
// own slots, so the vectors need no lock.
TEST(ParallelRuns, EveryIndexRunsOnceOnAnyNumberOfThreads) {
  for (int threads : {1, 2, 5}) {
    std::vector<int> runs(1000, 0);
    std::vector<std::uint64_t> seeds(runs.size());
    // Each job writes only runs[i] and seeds[i], which no other job touches.
    RunParallel(static_cast<std::int64_t>(runs.size()), threads, [&](int worker, std::int64_t i) {
      EXPECT_GE(worker, 0);
      EXPECT_LT(worker, threads);
      ++runs[i];
      seeds[i] = RunSeed(42, i);
    });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 1000) << threads;
    EXPECT_EQ(std::set<std::uint64_t>(seeds.begin(), seeds.end()).size(), seeds.size());
  }
}

// Job 10 throws: RunParallel must pass the exception on to the caller and stop handing out the
// rest, so far fewer than 100000 jobs start.
TEST(ParallelRuns, AFailingJobStopsTheRestAndIsRethrown) {
  std::atomic<int> started{0};
  EXPECT_THROW(RunParallel(100000, 2,
                           [&](int, std::int64_t i) {
                             ++started;
                             if (i == 10)
                               throw std::runtime_error("bad run");
                           }),
               std::runtime_error);
  EXPECT_LT(started.load(), 100000);
}

TEST(ParallelRuns, CancelStopsHandingOutJobs) {
  std::atomic<bool> cancel{false};
  std::atomic<int> started{0};
  RunParallel(
      100000, 2,
      [&](int, std::int64_t) {
        // Job 5 raises the flag; jobs already handed out may still run, hence the margin of 100.
        if (++started == 5)
          cancel = true;
      },
      &cancel);
  EXPECT_LT(started.load(), 100);
}

// ThreadsFor(jobs, requested) gives at least 1 thread, even for 0 jobs, and never more than the
// jobs; a request of 0 means the available threads, capped at the jobs.
TEST(ParallelRuns, ThreadsNeverExceedTheJobs) {
  EXPECT_EQ(ThreadsFor(1, 8), 1);
  EXPECT_EQ(ThreadsFor(0, 0), 1);
  EXPECT_EQ(ThreadsFor(100, 3), 3);
  EXPECT_EQ(ThreadsFor(100, 0), std::min(100, AvailableThreads()));
}

} // namespace
