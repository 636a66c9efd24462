// Speed of the simulator: one right-hand side of a small model against the same model written in
// C++, rk4 over thousands of generated state variables, and the re-run a parameter slider makes.
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme_generator.h"
#include "sim/sim_engine.h"
#include "sim/simulation.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

const TSimTexts PredatorPrey{
    {"predation = b*Prey*Pred;", "Prey' = a*Prey -predation;", "Pred' = predation -c*Pred;"},
    {"a = 0.6;", "b = 0.025;", "c = 0.8;", "Pred = 9;", "Prey = 40;", "simtime 0 50 1000",
     "solver ode45 1e-6 1e-6"},
    nullptr,
    ""};

void BM_PredatorPreyRhs(benchmark::State& state) {
  const std::unique_ptr<TSimEngine> plan = BuildSimEngine(PredatorPrey);
  double y[2] = {40, 9}, dy[2];
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);
    plan->Derivs(1.0, y, dy);
    benchmark::DoNotOptimize(dy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PredatorPreyRhs);

// The same model as C++ lambdas, one per equation, evaluated in the plan's order: what the
// plan's program stands for, with the equations compiled by the C++ compiler.
void BM_PredatorPreyLambdas(benchmark::State& state) {
  double a = 0.6, b = 0.025, c = 0.8;
  double t = 0, Prey = 0, Pred = 0, predation = 0, dPrey = 0, dPred = 0;
  benchmark::DoNotOptimize(a);
  struct TEquation {
    std::function<double()> Rhs;
    double* Target;
  };
  const std::vector<TEquation> equations{{[&] { return b * Prey * Pred; }, &predation},
                                         {[&] { return a * Prey - predation; }, &dPrey},
                                         {[&] { return predation - c * Pred; }, &dPred}};
  const auto derivs = [&](double time, const double* y, double* dy) {
    t = time;
    Prey = y[0];
    Pred = y[1];
    for (const TEquation& e : equations)
      *e.Target = e.Rhs();
    dy[0] = dPrey;
    dy[1] = dPred;
  };
  double y[2] = {40, 9}, dy[2];
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);
    derivs(1.0, y, dy);
    benchmark::DoNotOptimize(dy);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(t);
}
BENCHMARK(BM_PredatorPreyLambdas);

// The whole right-hand side as one C++ function, called as a solver calls it: the floor.
void BM_PredatorPreyLambda(benchmark::State& state) {
  double a = 0.6, b = 0.025, c = 0.8;
  benchmark::DoNotOptimize(a);
  const std::function<void(double, const double*, double*)> f = [&](double, const double* y,
                                                                    double* dy) {
    const double predation = b * y[0] * y[1];
    dy[0] = a * y[0] - predation;
    dy[1] = predation - c * y[1];
  };
  double y[2] = {40, 9}, dy[2];
  for (auto _ : state) {
    benchmark::DoNotOptimize(y);
    f(1.0, y, dy);
    benchmark::DoNotOptimize(dy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PredatorPreyLambda);

// What a slider does: change a parameter, run again with 1,000 output points.
void BM_PredatorPreyRerun(benchmark::State& state) {
  TSimModel model(PredatorPrey);
  const int a = model.IndexOfParameter("a");
  double value = 0.6;
  for (auto _ : state) {
    value = value == 0.6 ? 0.61 : 0.6;
    model.SetParameter(a, value);
    const TSimResult r = model.Run();
    if (!r.OK || r.Times.size() != 1001)
      state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Columns.data());
  }
}
BENCHMARK(BM_PredatorPreyRerun)->Unit(benchmark::kMillisecond);

// N state variables, each fed by a flow with its own parameter, compiled from a generated scheme.
std::unique_ptr<TSimModel> GeneratedModel(int states) {
  TModelDocument doc;
  generator::FillUnits(doc.Model(), states * generator::UnitSize);
  CompileModel(doc);
  doc.CommandLines.push_back("simtime 0 100 10");
  doc.CommandLines.push_back("solver rk4 0.1");
  return TSimModel::FromDocument(doc);
}

// 1,000 rk4 steps.
void BM_Rk4States(benchmark::State& state) {
  const std::unique_ptr<TSimModel> model = GeneratedModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TSimResult r = model->Run();
    if (!r.OK || r.Steps != 1000)
      state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Columns.data());
  }
  state.counters["states"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Rk4States)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reading the model into its plan, which a slider never repeats.
void BM_BuildPlan(benchmark::State& state) {
  TModelDocument doc;
  generator::FillUnits(doc.Model(), static_cast<int>(state.range(0)) * generator::UnitSize);
  CompileModel(doc);
  for (auto _ : state) {
    const std::unique_ptr<TSimModel> model = TSimModel::FromDocument(doc);
    if (!model->CanRun())
      state.SkipWithError(model->Error().c_str());
  }
}
BENCHMARK(BM_BuildPlan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The texts compile writes for the realistic sectors of the scheme generator, about 14 lines a
// sector: an external and a permanent variable reading a total, a flow between two stocks, their
// parameters and initial values.
TSimTexts RealisticTexts(int lines) {
  TSimTexts texts;
  for (int i = 0; texts.ModelLines.size() + texts.CommandLines.size() < static_cast<size_t>(lines);
       ++i) {
    const std::string n = std::to_string(i);
    texts.ModelLines.insert(texts.ModelLines.end(),
                            {"defextern E" + n + " 1 -n;", "defpermanent M" + n + " 0;",
                             "M" + n + " = V" + n + ";", "V" + n + " = S" + n + "+R" + n + ";",
                             "fmid" + n + " = b" + n + "*S" + n + ";",
                             "S" + n + "' = a" + n + "*S" + n + " -fmid" + n + ";",
                             "R" + n + "' = fmid" + n + " -c" + n + "*R" + n + "*E" + n + ";"});
    texts.CommandLines.insert(texts.CommandLines.end(),
                              {"a" + n + " = 0.5;", "b" + n + " = 0.1;", "c" + n + " = 0.05;",
                               "R" + n + " = 0;", "S" + n + " = 1;"});
  }
  return texts;
}

// Reading equation and command lines into a plan grows with the number of lines, not its square.
void BM_ReadLines(benchmark::State& state) {
  const TSimTexts texts = RealisticTexts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TSimModel model(texts);
    if (!model.CanRun())
      state.SkipWithError(model.Error().c_str());
  }
  state.counters["lines"] =
      static_cast<double>(texts.ModelLines.size() + texts.CommandLines.size());
}
BENCHMARK(BM_ReadLines)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Arg(160'000)
    ->Arg(1'850'000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
