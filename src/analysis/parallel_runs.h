#pragma once
// Many runs of one model at once: a job per index, spread over threads, each thread with a model
// of its own (a model runs one run at a time). Results go to slots of their index, so they never
// depend on how many threads ran them or in which order.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TModelDocument;
class TSimModel;

// The threads this computer runs at once, at least 1.
int AvailableThreads();

// The threads to use for `jobs` jobs when `asked` were asked for (0: every core): never more
// than there are jobs, at least 1.
int ThreadsFor(std::int64_t jobs, int asked);

// Calls job(worker, index) once for every index in [0, count), on `threads` threads (worker in
// [0, threads)); a free thread takes the next index. Once cancel is set no further index starts.
// The first exception a job throws is rethrown here after every thread has stopped.
void RunParallel(std::int64_t count, int threads,
                 const std::function<void(int worker, std::int64_t index)>& job,
                 const std::atomic<bool>* cancel = nullptr);

// One model per worker, all built from the same document and so alike.
class TModelCopies {
public:
  TModelCopies(const TModelDocument& doc, int count);
  ~TModelCopies();
  TModelCopies(const TModelCopies&) = delete;
  TModelCopies& operator=(const TModelCopies&) = delete;

  int Count() const { return static_cast<int>(FModels.size()); }
  TSimModel& operator[](int worker) { return *FModels[worker]; }
  const TSimModel& First() const { return *FModels.front(); }

private:
  std::vector<std::unique_ptr<TSimModel>> FModels;
};

// The seed of run `index` of a series seeded with `seed`: far apart for neighbouring runs, the
// same whichever thread or process runs it.
std::uint64_t RunSeed(std::uint64_t seed, std::uint64_t index);
