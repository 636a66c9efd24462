// The unit check of realistic generated schemes with units: reading every expression, inferring
// and applying the drawing's rules should grow about linearly with the number of components.
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"
#include "scheme_generator.h"
#include "units/unit_check.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CheckUnits(benchmark::State& state) {
  TNullHost host;
  TTovalModel model(&host);
  generator::FillRealistic(model, static_cast<int>(state.range(0)), generator::TLayout::Grid, true);
  size_t findings = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(findings = CheckUnits(model, model.TimeUnit()).Findings.size());
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckUnits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
