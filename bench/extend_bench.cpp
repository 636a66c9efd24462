// "Extend scheme" on a block of n decay equations x_i' = -p_i*x_i: every line brings a new state
// variable and a new parameter, so the scheme grows from one block to 4n + 1 components. The cost
// should grow about linearly with n, the first time and every time after.
#include "scheme/components/components.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::string DecayEquations(int lines) {
  std::string block;
  for (int i = 1; i <= lines; ++i) {
    const std::string n = std::to_string(i);
    if (i > 1)
      block += "\\n";
    block += "x_" + n + "' = -p_" + n + "*x_" + n;
  }
  return block;
}

std::unique_ptr<TTovalModel> ModelWithBlock(const std::string& block) {
  auto model = std::make_unique<TTovalModel>();
  model->AddComponent(10, 100, ctModelEquations)->SetExpression(block);
  return model;
}

// A fresh block: every line adds its state variable and parameter.
void BM_ExtendDecayEquations(benchmark::State& state) {
  const std::string block = DecayEquations(static_cast<int>(state.range(0)));
  int components = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = ModelWithBlock(block);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ExtendScheme(*model));
    // Taking the scheme down is not part of extending it.
    state.PauseTiming();
    components = model->Count();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["components"] = components;
}
BENCHMARK(BM_ExtendDecayEquations)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same block extended before: nothing to add, but every state variable has a value to read.
void BM_ExtendAgain(benchmark::State& state) {
  auto model = ModelWithBlock(DecayEquations(static_cast<int>(state.range(0))));
  ExtendScheme(*model);
  for (auto _ : state)
    benchmark::DoNotOptimize(ExtendScheme(*model));
  state.counters["components"] = model->Count();
}
BENCHMARK(BM_ExtendAgain)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
