// Speed of aligning and distributing a whole large scheme, connections following.
#include "scheme/geometry/align.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme_generator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const KindNames[] = {"left",   "center", "right",        "top",
                                 "middle", "bottom", "distribute-h", "distribute-v"};

// Every component of a realistic scheme selected; each round starts from the drawn layout.
void BM_AlignAll(benchmark::State& state) {
  TTovalModel model;
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
  const auto kind = static_cast<TAlignKind>(state.range(1));
  state.SetLabel(KindNames[kind]);
  std::vector<TTovalComponent*> all;
  std::vector<TPoint> drawn;
  for (const auto& c : model.ComponentList()) {
    all.push_back(c.get());
    drawn.push_back({c->X(), c->Y()});
  }
  model.MultiSelect(all);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < all.size(); ++i) {
      all[i]->SetX(drawn[i].x);
      all[i]->SetY(drawn[i].y);
    }
    model.UpdateConnections();
    state.ResumeTiming();
    AlignSelection(model, kind);
  }
}
BENCHMARK(BM_AlignAll)
    ->ArgsProduct({{10000}, benchmark::CreateDenseRange(akLeft, akDistributeVertically, 1)})
    ->ArgNames({"components", "kind"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
