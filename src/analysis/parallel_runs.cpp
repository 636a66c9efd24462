// Spreading runs over threads, and the per-run seeds that keep results independent of them.
#include "analysis/parallel_runs.h"

#include "sim/simulation.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <mutex>
#include <thread>

int AvailableThreads() {
  // hardware_concurrency may report 0, so at least 1 is returned.
  return std::max(1u, std::thread::hardware_concurrency());
}

// With asked 0 on 8 cores and 3 jobs, this gives 3 threads; with 0 jobs it still gives 1.
int ThreadsFor(std::int64_t jobs, int asked) {
  const std::int64_t wanted = asked > 0 ? asked : AvailableThreads();
  return static_cast<int>(std::max<std::int64_t>(1, std::min(wanted, jobs)));
}

// Workers claim indices from a shared atomic counter, and the calling thread is worker 0 beside
// threads − 1 others. The first exception is kept, makes the others stop before their next job,
// and is rethrown after every thread has joined. Cancelling likewise only stops workers between
// jobs.
void RunParallel(std::int64_t count, int threads, const std::function<void(int, std::int64_t)>& job,
                 const std::atomic<bool>* cancel) {
  assert(threads >= 1 && "a parallel run needs at least one thread");
  std::atomic<std::int64_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  std::atomic<bool> failed{false};
  auto work = [&](int worker) {
    for (;;) {
      if (failed.load(std::memory_order_relaxed) ||
          (cancel && cancel->load(std::memory_order_relaxed)))
        return;
      const std::int64_t index = next.fetch_add(1, std::memory_order_relaxed);
      if (index >= count)
        return;
      try {
        job(worker, index);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure)
          failure = std::current_exception();
        failed = true;
        return;
      }
    }
  };
  if (threads <= 1) {
    work(0);
  } else {
    std::vector<std::jthread> pool;
    pool.reserve(threads - 1);
    for (int w = 1; w < threads; ++w)
      pool.emplace_back(work, w);
    work(0);
  } // the pool joins here
  if (failure)
    std::rethrow_exception(failure);
}

TModelCopies::TModelCopies(const TModelDocument& doc, int count) {
  assert(count >= 1 && "a model needs at least one copy");
  FModels.reserve(count);
  for (int i = 0; i < count; ++i)
    FModels.push_back(TSimModel::FromDocument(doc));
}

TModelCopies::~TModelCopies() = default;

// The seed depends only on seed and index, never on the thread that runs the job.
std::uint64_t RunSeed(std::uint64_t seed, std::uint64_t index) {
  // splitmix64 of the pair: consecutive indices give unrelated seeds
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
