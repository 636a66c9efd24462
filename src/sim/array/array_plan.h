#pragma once
// The array engine: a model whose values are matrices, with vector and matrix state variables,
// functions of its own, random numbers and lags. Every state element is one entry of the solver's
// vector and one column of the results. Internal to the simulation layer.
#include "sim/array/array_bind.h"
#include "sim/extern_series.h"
#include "sim/sim_engine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TSimParser;

// The name of element k (column by column, from 0) of a rows x cols variable as the results name
// it: N for a single value, N(2) in a vector, A(2,3) in a matrix.
std::string ElementName(const std::string& name, int rows, int cols, int k);

class TArrayPlan : public TSimEngine {
public:
  TArrayPlan(TSimDescription model, std::unique_ptr<TSimParser> parser);
  ~TArrayPlan() override;

  int StateCount() const override { return FStateCount; }
  void InitialValues(std::vector<double>& y) override;
  void Derivs(double t, const double* y, double* dy) override;
  void EvaluateOutputs(double t) override;
  void CapturePermanents() override;
  bool MovePermanents() override;
  bool HasPermanents() const override { return !FPermanents.empty(); }
  double OutputValue(int i, const double* y) const override;
  void SetParameterValue(int index, double value) override;
  void FollowParameterLines() override;
  void StartRun(std::uint64_t seed) override;
  bool UsesRandom() const override;
  void StepStarting(double t) override;
  void StepAccepted(double t, const double* y) override;
  std::vector<std::string> WordNotes() const override;

private:
  friend class TArrayPlanBuilder;

  struct TState {
    std::string Name;
    int Slot = 0, Offset = 0, Rows = 1, Cols = 1;
    int History = -1; // of lags reading it
  };
  enum class TTarget { Slot, Permanent, State, Drawn };
  struct TEquation {
    std::string Name, Text;
    PArrayEval Eval;
    TTarget Target = TTarget::Slot;
    int Index = 0;           // the slot, permanent, state or drawn flow written
    int Rows = -1, Cols = 0; // the size its value keeps; -1: not known yet
  };
  struct TValueStep {
    std::string Line; // "name = value"
    int Slot = 0;
    int Parameter = -1; // -1: an initial value
    PArrayEval Eval;    // null when the line has no value here
    std::string Problem;
  };
  struct TPermanent {
    int Slot = 0;
    TArray Initial, New, Captured;
  };
  struct TOutput {
    const TArray* Array = nullptr; // null: a state element, read from y
    int Element = 0;
  };

  // The time, the states from y and the externals at t, where the equations read them.
  void SetInputs(double t, const double* y);
  void Evaluate(size_t first, size_t last, double t);
  void Store(TEquation& eq, const TArray& value, double* dy);
  [[noreturn]] void RaiseAt(double t, const TEquation& eq, const std::string& why) const;
  void Diagnose(double t, const double* y) const;
  void RunValueSteps(bool report);
  void TakeParameterValues();

  std::unique_ptr<TSimParser> FParser;
  std::unique_ptr<TArrayDialect> FDialect;
  TArrayRuntime FRuntime;
  std::vector<TArrayFunctionDef> FFunctions;
  std::unique_ptr<TArrayBinder> FBinder;

  std::vector<TArray> FSlots; // t, states, defined, externals, parameters; never resized
  std::vector<std::string> FSlotNames;
  std::unordered_map<std::string, int> FSlotOf;
  int FDefinedBase = 0, FExternBase = 0, FParamBase = 0;
  std::vector<TState> FStates;
  int FStateCount = 0; // elements
  std::vector<TExternSeries> FExterns;
  std::vector<TEquation> FEquations; // auxiliaries, permanents, states; then the drawn flows
  size_t FMainCount = 0;
  std::vector<TArray> FDrawn;
  std::vector<TPermanent> FPermanents;
  std::vector<TValueStep> FValueSteps;
  std::vector<int> FInitialStep;      // per state: the last line giving its initial value
  std::vector<TSimParameter> FAll;    // every parameter, whatever its size
  std::vector<int> FSliderOf;         // per listed (scalar) parameter: its index in FAll
  std::vector<char> FParameterSet;    // per parameter of FAll: set by hand
  std::vector<std::string> FUnusable; // per parameter of FAll: why it has no value, or empty
  std::vector<TOutput> FOutputs;      // per output column
  std::string FTrialProblem;          // why evaluating at the start failed while building
  double* FDy = nullptr;              // where the state equations write in this Derivs
  bool FDyNotFinite = false;          // whether one of them wrote a value that is not finite
};
