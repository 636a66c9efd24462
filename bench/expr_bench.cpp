// Evaluation speed of compiled model expressions, beside muparser and plain C++, and the cost
// of creating a parser and compiling one expression.
#include "expr/matlab_parser.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Each parser binds these fields by address, so the changes made by Nudge are seen at every
// evaluation; K = 10 keeps x/K below 1 and b + x stays far from zero.
struct TVars {
  double r = 0.3, x = 2.5, K = 10, a = 0.4, y = 1.5, b = 2, m = 0.1;
};

struct TCase {
  const char* Text;
  std::function<double(const TVars&)> Native;
};

// Each case pairs the expression text with the same formula in C++; state.range(0) picks the case,
// 0 to 2.
const TCase Cases[] = {
    {"r*x*(1-x/K)", [](const TVars& v) { return v.r * v.x * (1 - v.x / v.K); }},
    {"a*x*y/(b+x)-m*y", [](const TVars& v) { return v.a * v.x * v.y / (v.b + v.x) - v.m * v.y; }},
    {"iif(x>5,sqrt(x),exp(-x))*max(x,y)",
     [](const TVars& v) {
       return (v.x > 5 ? std::sqrt(v.x) : std::exp(-v.x)) * std::max(v.x, v.y);
     }},
};

// The variable changes a little between evaluations so nothing can be hoisted.
void Nudge(TVars& v) {
  // Each call adds 1e-9, so x climbs from 2.5 to 9 over 6.5e9 calls before it resets; from 2.5 it
  // would take 2.5e9 calls to pass 5, so the third case's first branch is rarely reached.
  v.x = v.x < 9 ? v.x + 1e-9 : 2.5;
}

void BM_Skizza(benchmark::State& state) {
  TVars v;
  TMATLABParser parser;
  // Optimizing is switched off here and in BM_AddExpression, so both measure the same setting.
  parser.SetOptimize(false);
  for (auto [name, value] : {std::pair{"r", &v.r},
                             {"x", &v.x},
                             {"K", &v.K},
                             {"a", &v.a},
                             {"y", &v.y},
                             {"b", &v.b},
                             {"m", &v.m}})
    parser.DefineVariable(name, value);
  // The expression is compiled once before the loop, so only evaluation is timed.
  parser.AddExpression(Cases[state.range(0)].Text);
  for (auto _ : state) {
    Nudge(v);
    benchmark::DoNotOptimize(parser.EvaluateCurrent());
  }
  // The label uses this program's spelling for all three benchmarks, so their rows line up by
  // case.
  state.SetLabel(Cases[state.range(0)].Text);
}

void BM_MuParser(benchmark::State& state) {
  TVars v;
  mu::Parser parser;
  for (auto [name, value] : {std::pair{"r", &v.r},
                             {"x", &v.x},
                             {"K", &v.K},
                             {"a", &v.a},
                             {"y", &v.y},
                             {"b", &v.b},
                             {"m", &v.m}})
    parser.DefineVar(name, value);
  // muparser's own spelling of the same expressions
  const char* texts[] = {"r*x*(1-x/K)", "a*x*y/(b+x)-m*y", "(x>5?sqrt(x):exp(-x))*max(x,y)"};
  parser.SetExpr(texts[state.range(0)]);
  // muparser parses the expression on its first Eval; calling it here keeps that parse out of the
  // loop.
  parser.Eval();
  for (auto _ : state) {
    Nudge(v);
    benchmark::DoNotOptimize(parser.Eval());
  }
  state.SetLabel(Cases[state.range(0)].Text);
}

void BM_Lambda(benchmark::State& state) {
  TVars v;
  // Called through std::function, so each call includes that indirection.
  const auto& native = Cases[state.range(0)].Native;
  for (auto _ : state) {
    Nudge(v);
    benchmark::DoNotOptimize(native(v));
  }
  state.SetLabel(Cases[state.range(0)].Text);
}

void BM_CreateParser(benchmark::State& state) {
  for (auto _ : state) {
    TMATLABParser parser;
    // The parser is destroyed at the end of each round, so both construction and destruction are
    // timed.
    benchmark::DoNotOptimize(&parser);
  }
}

void BM_AddExpression(benchmark::State& state) {
  for (auto _ : state) {
    // Creating and destroying the parser are paused; only compiling one expression is timed.
    state.PauseTiming();
    auto parser = std::make_unique<TMATLABParser>();
    parser->SetOptimize(false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(parser->AddExpression("a*x*y/(b+x)-m*y"));
    state.PauseTiming();
    parser.reset();
    state.ResumeTiming();
  }
}

} // namespace

// DenseRange(0, 2) runs each of the three cases.
BENCHMARK(BM_Skizza)->DenseRange(0, 2);
BENCHMARK(BM_MuParser)->DenseRange(0, 2);
BENCHMARK(BM_Lambda)->DenseRange(0, 2);
BENCHMARK(BM_CreateParser);
BENCHMARK(BM_AddExpression);
BENCHMARK_MAIN();
