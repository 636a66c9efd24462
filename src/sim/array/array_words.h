#pragma once
// The words of the array engine with a state of their own: random numbers held within a step,
// lags read from the run's history, external variables at an earlier time.
#include "sim/array/array_eval.h"
#include "sim/array/array_runtime.h"

#include <vector>

struct TExternSeries;

enum class TRandomKind { Uniform, Normal, UniformBetween };
// rand(...), randn(...): the size arguments as MATLAB takes them; drawuniform(a, b, n).
PArrayEval MakeRandom(TRandomKind kind, TArrayRuntime& runtime, std::vector<PArrayEval> args);
// lag(x, T) of a state variable with its history.
PArrayEval MakeLag(TArrayRuntime& runtime, int history, const TArray* state, const TArray* time,
                   PArrayEval delay);
// externlag(E, T).
PArrayEval MakeExternLag(const TExternSeries& series, const TArray* time, PArrayEval delay);
