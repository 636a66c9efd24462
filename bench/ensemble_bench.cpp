// Speed of Monte Carlo ensembles: one run of predator-prey with 1,000 output steps, 10,000 runs
// with a, b and c drawn on one and on two threads, and the bands of the gathered samples alone.
#include "analysis/ensemble.h"
#include "analysis/parallel_runs.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Loads the example model and lengthens its output from 500 to 1000 steps; the replace only
// changes a command line that reads exactly "simtime 0 50 500", and a failed load gives nullptr.
std::unique_ptr<TModelDocument> PredatorPrey() {
  auto doc = std::make_unique<TModelDocument>();
  if (!LoadInifile(*doc, std::string(SKIZZA_EXAMPLES) + "/predator_prey.ini"))
    return nullptr;
  std::replace(doc->CommandLines.begin(), doc->CommandLines.end(), std::string("simtime 0 50 500"),
               std::string("simtime 0 50 1000"));
  return doc;
}

// The seed is fixed at 1, so every round draws the same values of a, b and c, and the run count
// and thread count come straight from the benchmark's arguments.
TEnsembleRequest DrawnRates(std::int64_t runs, int threads) {
  TEnsembleRequest request;
  request.Parameters = {{"a", ParseDistribution("normal(0.6,0.05)").Value},
                        {"b", ParseDistribution("lognormal(-3.689,0.1)").Value},
                        {"c", ParseDistribution("uniform(0.7,0.9)").Value}};
  request.Runs = runs;
  request.Seed = 1;
  request.Threads = threads;
  return request;
}

void BM_OnePredatorPreyRun(benchmark::State& state) {
  const auto doc = PredatorPrey();
  TModelCopies models(*doc, 1);
  TSimOptions options;
  options.Seed = 1;
  for (auto _ : state) {
    const TSimResult result = models[0].Run(options);
    // 1000 steps from 0 to 50 give 1001 output times, start included, so any other length means
    // the lengthened command did not take effect or the run stopped early.
    if (!result.OK || result.Times.size() != 1001)
      state.SkipWithError("the run failed");
    benchmark::DoNotOptimize(result.Columns.data());
  }
}
BENCHMARK(BM_OnePredatorPreyRun)->Unit(benchmark::kMicrosecond);

void BM_PredatorPreyEnsemble(benchmark::State& state) {
  const auto doc = PredatorPrey();
  const int threads = static_cast<int>(state.range(1));
  // One model copy per thread, matching the Threads field of the request.
  TModelCopies models(*doc, threads);
  const TEnsembleRequest request = DrawnRates(state.range(0), threads);
  for (auto _ : state) {
    const TEnsembleResult result = RunEnsemble(models, request);
    if (!result.OK || result.RunsSucceeded != request.Runs)
      state.SkipWithError(result.Message.c_str());
  }
}
// With two threads the wall time is what matters, so real time is reported instead of the main
// thread's CPU time.
BENCHMARK(BM_PredatorPreyEnsemble)
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BandsOfTenThousandRuns(benchmark::State& state) {
  const auto doc = PredatorPrey();
  TModelCopies models(*doc, 2);
  const TEnsembleRequest request = DrawnRates(10000, 2);
  // The 10,000 runs are simulated once outside the loop, over the whole range 0 to Runs, so the
  // rounds time only turning samples into bands.
  const TEnsembleSetup setup = PrepareEnsemble(models.First(), request);
  const TEnsembleSamples samples = RunEnsembleRange(models, setup, request, 0, request.Runs);
  for (auto _ : state) {
    // The samples are moved into EnsembleFromSamples, so each round needs a fresh copy; that copy
    // is inside the timing.
    TEnsembleSamples copy = samples;
    benchmark::DoNotOptimize(EnsembleFromSamples(setup, request, std::move(copy), false,
                                                 static_cast<int>(state.range(0))));
  }
}
BENCHMARK(BM_BandsOfTenThousandRuns)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
