// Random numbers, lags and external variables at an earlier time.
#include "sim/array/array_words.h"

#include "sim/array/array_functions.h"
#include "sim/extern_series.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// Random draws are kept per runtime generation. While the generation stays the same, Eval returns
// the earlier draws, so a random word read several times within one step gives the same numbers. A
// new generation draws again.
class TRandomNode : public TArrayEval {
public:
  TRandomNode(TRandomKind kind, TArrayRuntime& runtime, std::vector<PArrayEval> args)
      : FKind(kind), FRuntime(runtime), FArgs(std::move(args)), FValues(FArgs.size()) {}
  const TArray& Eval() override {
    // Generation 0 never counts as a match, so every Eval draws anew while the runtime reports 0.
    if (FGeneration == FRuntime.Generation() && FGeneration != 0)
      return FResult;
    for (size_t i = 0; i < FArgs.size(); ++i)
      FValues[i] = &FArgs[i]->Eval();
    double low = 0, high = 1;
    if (FKind == TRandomKind::UniformBetween) {
      if (FValues[0]->Count() != 1 || FValues[1]->Count() != 1)
        throw EArrayError("drawuniform takes single numbers as its bounds");
      low = FValues[0]->Data[0];
      high = FValues[1]->Data[0];
      // n draws make a column: the size of zeros(n, 1)
      const TArray one = TArray::Scalar(1);
      // With no third argument the size is zeros(1, 1), one draw. drawuniform(0, 10, 4) sizes as
      // zeros(4, 1) and fills four rows with 0 + 10 * u.
      const TArray* size[2] = {FValues.size() > 2 ? FValues[2] : &one, &one};
      SizeFromArguments(size, 2, "drawuniform", FResult);
    } else {
      SizeFromArguments(FValues.data(), static_cast<int>(FValues.size()),
                        FKind == TRandomKind::Normal ? "randn" : "rand", FResult);
    }
    // For rand and randn, low and high stay 0 and 1, so uniform draws are the runtime's own
    // Uniform values unchanged.
    for (double& v : FResult.Data)
      v = FKind == TRandomKind::Normal ? FRuntime.Normal()
                                       : low + (high - low) * FRuntime.Uniform();
    FGeneration = FRuntime.Generation();
    return FResult;
  }

private:
  TRandomKind FKind;
  TArrayRuntime& FRuntime;
  std::vector<PArrayEval> FArgs;
  std::vector<const TArray*> FValues;
  TArray FResult;
  std::uint64_t FGeneration = 0;
};

// Accepts only a 1x1 value; the negated comparison also turns away a NaN delay.
double Delay(TArrayEval& delay, const char* word) {
  const TArray& d = delay.Eval();
  if (d.Count() != 1 || !(d.Data[0] >= 0))
    throw EArrayError(std::string(word) + " needs a delay of one number, at least 0");
  return d.Data[0];
}

class TLagNode : public TArrayEval {
public:
  TLagNode(TArrayRuntime& runtime, int history, const TArray* state, const TArray* time,
           PArrayEval delay)
      : FRuntime(runtime), FHistory(history), FState(state), FTime(time), FDelay(std::move(delay)) {
  }
  // The delay is evaluated anew on every call, and the runtime fills FResult from the history at
  // now minus the delay. For example, at time 5 with delay 2 it asks for the state at 3.
  const TArray& Eval() override {
    const double now = FTime->Data[0];
    FRuntime.LagValue(FHistory, now - Delay(*FDelay, "lag"), now, *FState, FResult);
    return FResult;
  }

private:
  TArrayRuntime& FRuntime;
  int FHistory;
  const TArray* FState;
  const TArray* FTime;
  PArrayEval FDelay;
  TArray FResult;
};

class TExternLagNode : public TArrayEval {
public:
  TExternLagNode(const TExternSeries& series, const TArray* time, PArrayEval delay)
      : FSeries(series), FTime(time), FDelay(std::move(delay)) {
    // The result is sized 1x1 once here, and Eval only overwrites its single element.
    FResult = TArray::Scalar(0);
  }
  const TArray& Eval() override {
    FResult.Data[0] = FSeries.ValueAt(FTime->Data[0] - Delay(*FDelay, "externlag"));
    return FResult;
  }

private:
  const TExternSeries& FSeries;
  const TArray* FTime;
  PArrayEval FDelay;
  TArray FResult;
};

} // namespace

PArrayEval MakeRandom(TRandomKind kind, TArrayRuntime& runtime, std::vector<PArrayEval> args) {
  return std::make_unique<TRandomNode>(kind, runtime, std::move(args));
}
PArrayEval MakeLag(TArrayRuntime& runtime, int history, const TArray* state, const TArray* time,
                   PArrayEval delay) {
  return std::make_unique<TLagNode>(runtime, history, state, time, std::move(delay));
}
PArrayEval MakeExternLag(const TExternSeries& series, const TArray* time, PArrayEval delay) {
  return std::make_unique<TExternLagNode>(series, time, std::move(delay));
}
