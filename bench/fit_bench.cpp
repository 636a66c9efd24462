// Speed of fitting: four parameters of predator-prey (a, b, c and the initial prey) fitted to
// two noisy series of 50 points on log scale, from 10 % off the truth.
#include "analysis/fit.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FitPredatorPrey(benchmark::State& state) {
  TModelDocument doc;
  LoadInifile(doc, std::string(SKIZZA_SOURCE_ROOT) + "/examples/predator_prey_fit.ini");
  TFitOptions options;
  options.Parameters = {{"a", 0.66}, {"b", 0.0275}, {"c", 0.88}, {"prey0", 44}};
  options.Series = {{"Prey", 1, true}, {"Pred", 1, true}};
  options.Threads = 1;
  int iterations = 0;
  for (auto _ : state) {
    const TFitResult fit = FitModel(doc, options);
    if (!fit.OK)
      state.SkipWithError(fit.Message.c_str());
    iterations = fit.Iterations;
    benchmark::DoNotOptimize(fit.RSS);
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_FitPredatorPrey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
