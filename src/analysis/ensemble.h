#pragma once
// Monte Carlo ensembles: many runs of one model with parameters drawn from distributions,
// summarised as percentile bands over time. Run k draws from a generator seeded with
// RunSeed(seed, k), so the bands never depend on how many threads or processes ran them.
#include "analysis/distribution.h"
#include "sim/simulation.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TModelCopies;

// Output times of a model without output steps of its own.
constexpr int EnsembleDefaultOutputSteps = 100;

// The percentiles a band shows, in the order of TPercentileBand::Values.
constexpr std::array<double, 5> EnsemblePercentiles = {5, 25, 50, 75, 95};

// A vector whose numbers are left unset when it grows: each run writes its own, so the pages of a
// large ensemble are first touched by the threads running it, not by one thread beforehand.
template <typename T> struct TUnsetAllocator : std::allocator<T> {
  template <typename U> struct rebind { using other = TUnsetAllocator<U>; };
  TUnsetAllocator() = default;
  template <typename U> TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
  template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
  template <typename U, typename... Args> void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};
using TSampleValues = std::vector<double, TUnsetAllocator<double>>;

struct TEnsembleParameter {
  std::string Name;
  TDistribution Distribution;
};

struct TEnsembleRequest {
  std::vector<TEnsembleParameter> Parameters;
  std::vector<std::string> Outputs; // result names; empty: every state variable
  std::int64_t Runs = 1000;
  std::uint64_t Seed = 1;
  int Threads = 0;       // 0: every core
  bool KeepRuns = false; // keep every run's drawn values and outputs (for the runs table)
  // Solver, end time and tolerances of each run; its seed, output times, cancel and progress
  // are the ensemble's.
  TSimOptions Run;
};

// One output's percentiles at every time: Values[i][k] is EnsemblePercentiles[i] at Times[k].
struct TPercentileBand {
  std::string Output;
  std::array<std::vector<double>, EnsemblePercentiles.size()> Values;
  const std::vector<double>& P5() const { return Values[0]; }
  const std::vector<double>& P25() const { return Values[1]; }
  const std::vector<double>& P50() const { return Values[2]; }
  const std::vector<double>& P75() const { return Values[3]; }
  const std::vector<double>& P95() const { return Values[4]; }
};

struct TEnsembleFailure {
  std::int64_t Run = 0;
  std::vector<double> Values; // the drawn parameter values, in the request's order
  std::string Message;
};

enum class TEnsembleRunState : std::uint8_t { NotRun, OK, Failed };

struct TEnsembleResult {
  bool OK = false;
  std::string Message; // the error, or the failed runs' count ("3 of 1000 runs failed; ...")
  bool Cancelled = false;

  std::vector<std::string> Parameters; // names, in the request's order
  std::vector<std::string> Outputs;
  std::vector<double> Times;
  std::vector<TPercentileBand> Bands; // one per output, from the runs that succeeded

  std::int64_t RunsAsked = 0;
  std::int64_t RunsSucceeded = 0;
  std::vector<TEnsembleFailure> Failures; // by run index

  // With KeepRuns: per run the state, the drawn values (Runs x Parameters) and the outputs
  // (Runs x Outputs x Times, NaN where the run failed or did not run).
  std::vector<TEnsembleRunState> RunStates;
  std::vector<double> DrawnValues;
  TSampleValues RunOutputs;
  double Drawn(std::int64_t run, int parameter) const;
  double Output(std::int64_t run, int output, int time) const;
};

// Called from the worker threads with the runs finished so far; must be safe to call from any
// thread.
using TEnsembleProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Runs the ensemble on the copies' model (as many threads as copies at most, request.Threads
// asking for fewer). Never throws for bad input or failing runs: the result says what went
// wrong. Cancel keeps the runs not finished out of the bands and says so.
TEnsembleResult RunEnsemble(TModelCopies& models, const TEnsembleRequest& request,
                            const std::atomic<bool>* cancel = nullptr,
                            const TEnsembleProgress& progress = {});

// ---- The pieces a run split over processes uses -------------------------------------------

// What every process derives alike from the model and the request before any run.
struct TEnsembleSetup {
  bool OK = false;
  std::string Message;
  std::vector<int> ParameterIndex; // the model's index of each request parameter
  std::vector<std::string> Outputs;
  std::vector<double> Times;     // the start and every output time
  TSimOptions RunOptions;        // each run's options but its seed
  std::int64_t ValuesPerRun = 0; // Outputs x Times
};

// Checks the request against the model: every parameter known, outputs that exist, runs >= 1,
// a model that can run.
TEnsembleSetup PrepareEnsemble(const TSimModel& model, const TEnsembleRequest& request);

// The values run `run` draws, in the request's order, and the seed of its own random numbers.
std::vector<double> DrawRun(const TEnsembleRequest& request, std::int64_t run,
                            std::uint64_t* modelSeed);

// The outputs of the runs [First, First + Count): Values holds ValuesPerRun numbers per run.
struct TEnsembleSamples {
  std::int64_t First = 0;
  std::int64_t Count = 0;
  TSampleValues Values; // NaN where a run failed or did not run
  std::vector<TEnsembleRunState> States;
  std::vector<std::string> Messages; // per run: why it failed, empty otherwise
};

// Runs [first, first + count) on the copies.
TEnsembleSamples RunEnsembleRange(TModelCopies& models, const TEnsembleSetup& setup,
                                  const TEnsembleRequest& request, std::int64_t first,
                                  std::int64_t count, const std::atomic<bool>* cancel = nullptr,
                                  const TEnsembleProgress& progress = {});

// The result from the samples of every run (First 0, Count request.Runs), gathered in one place;
// the bands are found on `threads` threads (0: every core).
TEnsembleResult EnsembleFromSamples(const TEnsembleSetup& setup, const TEnsembleRequest& request,
                                    TEnsembleSamples&& samples, bool cancelled, int threads = 1);

// ---- Tables --------------------------------------------------------------------------------

// "t" and per output its percentiles ("X_p5", "X_p25", ...), a row per time; numbers as
// SimNumber writes them.
void WriteBandsTable(const TEnsembleResult& result, std::ostream& out);

// With KeepRuns: a row per run: "run", the drawn values, every output at the last time, and
// "error" (why the run failed, empty when it ran).
void WriteRunsTable(const TEnsembleResult& result, std::ostream& out);
