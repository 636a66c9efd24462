// Speed of the scheme model: building large schemes, undo and redo, symbol look-ups.
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme_generator.h"

#include <benchmark/benchmark.h>

namespace {

// A dense strip of components with nothing attached: every open end looks around itself.
void Fill(TTovalModel& model, int n) {
  generator::FillLoose(model, n, generator::TLayout::Line);
}

void BM_AddComponents(benchmark::State& state) {
  for (auto _ : state) {
    TTovalModel model;
    Fill(model, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(model.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Steps back and the same forward: the scheme ends as it began, ready for the next round. Every
// step re-attaches the connections of the whole scheme twice, so the cost per step grows with the
// scheme; the dense strip of unattached ends is the worst case, the grid a drawn model.
void UndoRedo(benchmark::State& state, TTovalModel& model) {
  for (int i = 0; i < 100; ++i)
    model.SetSelected(model.Components(i * 7 % model.Count()));
  model.SetSelected(nullptr);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      model.Undo(false);
    for (int i = 0; i < 100; ++i)
      model.Undo(true);
  }
  state.counters["per step"] = benchmark::Counter(
      200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UndoRedoDense(benchmark::State& state) {
  TTovalModel model;
  Fill(model, static_cast<int>(state.range(0)));
  UndoRedo(state, model);
}
BENCHMARK(BM_UndoRedoDense)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UndoRedoGrid(benchmark::State& state) {
  TTovalModel model;
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
  UndoRedo(state, model);
}
BENCHMARK(BM_UndoRedoGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SymbolLookups(benchmark::State& state) {
  TTovalModel model;
  Fill(model, static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    const std::string& s = model.Components(i++ % model.Count())->Symbol();
    benchmark::DoNotOptimize(model.IndexOf(s));
    benchmark::DoNotOptimize(model.IsUnique(s, nullptr));
    benchmark::DoNotOptimize(model.UniqueSymbol("X"));
  }
}
BENCHMARK(BM_SymbolLookups)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
