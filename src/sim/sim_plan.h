#pragma once
// The run-time state of a model: every name bound to a slot of one array, the compiled program of
// its equations, the derivatives, initial values and permanents, and the parameter lines run
// again when a parameter changes. Internal to the simulation layer.
#include "sim/extern_series.h"
#include "sim/sim_engine.h"
#include "sim/sim_program.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TSimParser;

class TSimPlan : public TSimEngine {
public:
  // Builds from the description, with the parser that read it; whatever goes wrong is the plan's
  // error, nothing throws.
  TSimPlan(TSimDescription model, std::unique_ptr<TSimParser> parser);
  ~TSimPlan() override;

  int StateCount() const override { return FStateCount; }
  void InitialValues(std::vector<double>& y) override;
  void Derivs(double t, const double* y, double* dy) override;
  void EvaluateOutputs(double t) override;
  // Keeps the values the permanent variables' equations gave in the last Derivs.
  void CapturePermanents() override;
  // Permanent variables take the captured values; false when there are none.
  bool MovePermanents() override;
  double OutputValue(int i, const double* y) const override;
  // A parameter set by hand keeps its value; the values derived from it follow.
  void SetParameterValue(int index, double value) override;
  void FollowParameterLines() override;
  bool HasPermanents() const override { return !FPermanents.empty(); }

private:
  friend class TSimBuilder;

  void Run(const std::vector<TSimOp>& program, double t) const;
  [[noreturn]] void RaiseAt(double t, size_t equation, const std::string& why,
                            bool unbounded) const;
  void Diagnose(double t, const double* y) const;
  void RunValueSteps(bool report);
  void TakeParameterValues();

  std::unique_ptr<TSimParser> FParser; // owns the words the compiled chains read
  std::unique_ptr<double[]> FSlots;    // t, states, defined, externals, parameters
  std::vector<std::string> FSlotNames;
  std::unordered_map<const double*, int> FSlotIndex;
  int FStateCount = 0;
  int FDefinedBase = 0, FExternBase = 0, FParamBase = 0, FSlotCount = 0;
  std::vector<TSimEquation> FEquations; // defined variables, permanents, states, drawn flows
  size_t FMainCount = 0;                // the equations every Derivs evaluates
  std::vector<TSimOp> FProgram;         // every record of the main equations in order
  std::vector<TSimOp> FOutputProgram;   // the drawn flows'
  std::vector<double> FDerivs;
  std::vector<double> FDrawnValues;

  // The value lines of the commands, compiled, in their order.
  struct TValueStep {
    std::string Line; // "name = value"
    int Slot = 0;
    int Parameter = -1;                    // -1: an initial value
    std::unique_ptr<TCompiledChain> Chain; // null when the line has no value here
    std::string Problem;                   // why it has none
  };
  std::vector<TValueStep> FValueSteps;
  std::vector<int> FInitialStep;      // per state: the last line giving its initial value
  std::vector<char> FParameterSet;    // per parameter: set by hand
  std::vector<std::string> FUnusable; // per parameter: why it has no value, or empty

  struct TPermanent {
    double* Slot;
    const double* NewValue;
  };
  std::vector<TPermanent> FPermanents;
  std::vector<double> FPermanentInitial, FPermanentCaptured;
  std::vector<TExternSeries> FExterns;
  std::vector<const double*> FOutputs; // per output column except the states
};
