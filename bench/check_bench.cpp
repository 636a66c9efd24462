// Checking and compiling generated schemes: the walk over all findings and CompileModel should
// grow about linearly with the number of components.
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme/checks.h"
#include "scheme/components.h"
#include "scheme/model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

TTovalComponent* Add(TTovalModel& model, TComptype kind, const std::string& symbol,
                     const std::string& expression, int x, int y) {
  TTovalComponent* c = model.AddComponent(x, y, kind);
  c->SetSymbol(symbol);
  c->SetExpression(expression);
  return c;
}

void Join(TTovalModel& model, TComptype kind, TTovalComponent* from, TTovalComponent* to) {
  TTovalComponent* c = model.AddComponent(from->X(), from->Y(), kind);
  model.Connect(c, from, true);
  model.Connect(c, to, false);
}

// Units of eight components: a state variable filled from a cloud by a flow that reads a
// parameter, and an auxiliary variable reading the state; every tenth flow has a finding.
void Generate(TModelDocument& doc, int components) {
  TTovalModel& model = doc.Model();
  model.SetActiveUndo(false);
  for (int i = 0; i < components / 8; ++i) {
    const std::string n = std::to_string(i);
    const int x = (i % 40) * 50;
    const int y = (i / 40) * 60;
    TTovalComponent* s = Add(model, ctStatevar, "X" + n, "1", x, y);
    TTovalComponent* w = Add(model, ctCloud, "W" + n, "", x, y + 30);
    TTovalComponent* p = Add(model, ctParameter, "r" + n, "0.5", x + 20, y);
    TTovalComponent* f = model.AddComponent(x, y, ctFlow);
    f->SetSymbol("F" + n);
    model.Connect(f, w, true);
    model.Connect(f, s, false);
    f->SetExpression(i % 10 == 0 ? "r" + n + "*X" + n + "*q" : "r" + n + "*X" + n);
    Join(model, ctConnector, p, f);
    Join(model, ctConnector, s, f);
    TTovalComponent* v = Add(model, ctAuxilvar, "V" + n, "2*X" + n, x + 30, y);
    Join(model, ctConnector, s, v);
  }
}

void BM_CheckWalk(benchmark::State& state) {
  TModelDocument doc;
  Generate(doc, static_cast<int>(state.range(0)));
  BindDocument(doc);
  int findings = 0;
  for (auto _ : state) {
    findings = 0;
    for (TTovalError e = doc.Model().FirstError(); e.Founderr; e = doc.Model().NextError(0))
      ++findings;
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = findings;
}
BENCHMARK(BM_CheckWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CompileModel(benchmark::State& state) {
  TModelDocument doc;
  Generate(doc, static_cast<int>(state.range(0)));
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
