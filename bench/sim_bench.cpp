// Speed of the simulator: one right-hand side of a small model against the same model written in
// C++, rk4 over thousands of generated state variables, the re-run a parameter slider makes, and
// a state vector against the same model as scalar equations and as a C++ loop.
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme_generator.h"
#include "sim/sim_engine.h"
#include "sim/simulation.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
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

// A row of cells, each growing and dying at its own rate and exchanging with its neighbours
// (nothing beyond the ends), run for 1,000 rk4 steps.
constexpr double ChainExchange = 0.05;
double ChainGrowthRate(int i) {
  return 0.1 + 0.2 * (i % 7) / 7;
}
double ChainDeathRate(int i) {
  return 0.05 + 0.1 * (i % 5) / 5;
}

// The chain as one state vector N(1:cells) with vectors r and m, or as cells scalar equations
// Ni' = ri*Ni - mi*Ni + d*(N(i+1) + N(i-1) - 2*Ni) doing the same arithmetic.
TSimTexts GrowthChainTexts(int cells, bool asScalars) {
  TSimTexts texts;
  const auto N = [](int i) { return "N" + std::to_string(i + 1); };
  if (asScalars) {
    for (int i = 0; i < cells; ++i) {
      const std::string n = std::to_string(i + 1);
      std::string exchange = i + 1 < cells ? N(i + 1) : "";
      if (i > 0)
        exchange += (exchange.empty() ? "" : " + ") + N(i - 1);
      texts.ModelLines.push_back(N(i) + "' = r" + n + "*" + N(i) + " - m" + n + "*" + N(i) +
                                 " + d*(" + (exchange.empty() ? "0" : exchange) + " - 2*" + N(i) +
                                 ");");
      texts.CommandLines.insert(texts.CommandLines.end(),
                                {"r" + n + " = " + SimNumber(ChainGrowthRate(i)) + ";",
                                 "m" + n + " = " + SimNumber(ChainDeathRate(i)) + ";",
                                 N(i) + " = 1;"});
    }
  } else {
    const std::string size = std::to_string(cells);
    texts.ModelLines.push_back("N(1:" + size +
                               ")' = r.*N - m.*N + d*([N(2:end);0] + [0;N(1:end-1)] - 2*N);");
    std::string r = "r = [", m = "m = [";
    for (int i = 0; i < cells; ++i) {
      r += (i ? " " : "") + SimNumber(ChainGrowthRate(i));
      m += (i ? " " : "") + SimNumber(ChainDeathRate(i));
    }
    texts.CommandLines.insert(texts.CommandLines.end(),
                              {r + "]';", m + "]';", "N = ones(" + size + ",1);"});
  }
  texts.CommandLines.insert(texts.CommandLines.end(), {"d = " + SimNumber(ChainExchange) + ";",
                                                       "simtime 0 10 10", "solver rk4 0.01"});
  return texts;
}

constexpr int ChainCells = 10'000;
// The middle cell at the end: the three forms must show the same value.
constexpr int ChainShownCell = ChainCells / 2;

void RunChain(benchmark::State& state, bool asScalars) {
  TSimModel model(GrowthChainTexts(ChainCells, asScalars));
  if (!model.CanRun())
    state.SkipWithError(model.Error().c_str()); // the loop below is not entered
  const std::string shown = "N" + (asScalars ? std::to_string(ChainShownCell)
                                             : "(" + std::to_string(ChainShownCell) + ")");
  for (auto _ : state) {
    const TSimResult r = model.Run();
    if (!r.OK || r.Steps != 1000 || !r.Column(shown)) {
      state.SkipWithError(r.OK ? "not 1,000 steps or no middle cell" : r.Message.c_str());
      break;
    }
    benchmark::DoNotOptimize(r.Columns.data());
    state.counters["middle"] = r.Column(shown)->back();
  }
  state.counters["cells"] = ChainCells;
}

void BM_VectorModelRk4(benchmark::State& state) {
  RunChain(state, false);
}
BENCHMARK(BM_VectorModelRk4)->Unit(benchmark::kMillisecond);

void BM_VectorModelAsScalars(benchmark::State& state) {
  RunChain(state, true);
}
BENCHMARK(BM_VectorModelAsScalars)->Unit(benchmark::kMillisecond);

// The floor: the same right-hand side and rk4 steps written in C++ over std::vector, with the
// eleven output rows copied out as a run keeps them.
void BM_VectorModelHandLoop(benchmark::State& state) {
  const size_t n = ChainCells;
  std::vector<double> r(n), m(n);
  for (size_t i = 0; i < n; ++i) {
    r[i] = ChainGrowthRate(static_cast<int>(i));
    m[i] = ChainDeathRate(static_cast<int>(i));
  }
  const double d = ChainExchange;
  const auto derivs = [&](const std::vector<double>& y, std::vector<double>& dy) {
    for (size_t i = 0; i < n; ++i) {
      const double right = i + 1 < n ? y[i + 1] : 0, left = i > 0 ? y[i - 1] : 0;
      dy[i] = r[i] * y[i] - m[i] * y[i] + d * (right + left - 2 * y[i]);
    }
  };
  std::vector<double> y(n), k1(n), k2(n), k3(n), k4(n), tmp(n);
  for (auto _ : state) {
    std::fill(y.begin(), y.end(), 1.0);
    std::vector<std::vector<double>> rows{y};
    const double h = 0.01;
    for (int step = 1; step <= 1000; ++step) {
      derivs(y, k1);
      for (size_t i = 0; i < n; ++i)
        tmp[i] = y[i] + h / 2 * k1[i];
      derivs(tmp, k2);
      for (size_t i = 0; i < n; ++i)
        tmp[i] = y[i] + h / 2 * k2[i];
      derivs(tmp, k3);
      for (size_t i = 0; i < n; ++i)
        tmp[i] = y[i] + h * k3[i];
      derivs(tmp, k4);
      for (size_t i = 0; i < n; ++i)
        y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
      if (step % 100 == 0)
        rows.push_back(y);
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["cells"] = ChainCells;
  state.counters["middle"] = y[ChainShownCell - 1];
}
BENCHMARK(BM_VectorModelHandLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
