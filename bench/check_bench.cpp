// Checking and compiling realistic generated schemes: the walk over all findings and CompileModel
// should grow about linearly with the number of components.
#include "check_walk.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme_generator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CheckWalk(benchmark::State& state) {
  TModelDocument doc;
  generator::FillRealistic(doc.Model(), static_cast<int>(state.range(0)));
  int findings = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(findings = CountFindings(doc.Model()));
  state.counters["findings"] = findings;
}
BENCHMARK(BM_CheckWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CompileModel(benchmark::State& state) {
  TModelDocument doc;
  generator::FillRealistic(doc.Model(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CompileModel(doc);
    benchmark::DoNotOptimize(doc.ModelLines.size());
  }
}
BENCHMARK(BM_CompileModel)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
