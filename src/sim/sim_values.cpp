// The parameter and initial-value lines of the commands: run in their order at the start of every
// run, as MATLAB runs the command lines, so that a value follows the values it is made of.
#include "sim/sim_evaluate.h"
#include "sim/sim_plan.h"
#include "sim/sim_stop.h"

#include <cmath>
#include <limits>

void TSimPlan::BuildValueSteps() {
  std::vector<char> assigned(static_cast<size_t>(FSlotCount), 0);
  FInitialStep.assign(static_cast<size_t>(FStateCount), -1);
  for (const TValueLine& v : FValueLines) {
    if (v.State < 0 && v.Parameter < 0)
      continue;
    TValueStep step;
    step.Line = v.Name + " = " + v.Value;
    step.Slot = v.State >= 0 ? 1 + v.State : FParamBase + v.Parameter;
    step.Parameter = v.Parameter;
    step.Chain = Compile(v.Name, v.Value, step.Problem);
    if (step.Chain)
      if (const std::string early = UnsetRead(*step.Chain, assigned); !early.empty())
        step.Problem = "The line \"" + step.Line + "\" uses " + early +
                       ", which no line above it gives a value";
    assigned[static_cast<size_t>(step.Slot)] = 1;
    if (v.State >= 0) {
      if (!step.Problem.empty())
        return Fail(step.Problem);
      FInitialStep[static_cast<size_t>(v.State)] = static_cast<int>(FValueSteps.size());
    }
    FValueSteps.push_back(std::move(step));
  }
  for (int i = 0; i < FStateCount; ++i)
    if (FInitialStep[static_cast<size_t>(i)] < 0)
      return Fail("The state variable " + FStateDefs[static_cast<size_t>(i)].Name +
                  " has no initial value");
  FParameterSet.assign(Parameters.size(), 0);
  TakeParameterValues();
  FindUnusableParameters();
  for (int i = 0; i < FStateCount; ++i) {
    const TValueStep& step = FValueSteps[static_cast<size_t>(FInitialStep[static_cast<size_t>(i)])];
    if (const std::string why = UnusableRead(*step.Chain); !why.empty())
      return Fail("The initial value " + step.Line + " cannot run: " + why);
  }
}

// A parameter that is no number (a vector, a text) only matters when an equation uses it.
void TSimPlan::FindUnusableParameters() {
  FUnusable.assign(Parameters.size(), "");
  for (const TValueStep& step : FValueSteps)
    if (step.Parameter >= 0) {
      std::string& why = FUnusable[static_cast<size_t>(step.Parameter)];
      why = step.Problem;
      double value = FSlots[static_cast<size_t>(step.Slot)];
      if (why.empty() && !std::isfinite(value))
        why = EvaluateGuarded(*step.Chain, value, why) ? step.Line + " has no numeric value"
                                                       : step.Line + " fails: " + why;
    }
}

// The first name the chain reads that no earlier line has given a value: an equation's variable,
// the time, or a parameter or initial value of a later line.
std::string TSimPlan::UnsetRead(const TCompiledChain& chain,
                                const std::vector<char>& assigned) const {
  for (int r = 0; r < chain.Count; ++r)
    for (int a = 0; a < chain.Records[r].NArgs; ++a)
      if (const int slot = SlotOf(chain.Records[r].Args[a]);
          slot >= 0 && !assigned[static_cast<size_t>(slot)])
        return FSlotNames[static_cast<size_t>(slot)];
  return {};
}

// Why a parameter the chain reads has no value, or empty.
std::string TSimPlan::UnusableRead(const TCompiledChain& chain) const {
  for (int r = 0; r < chain.Count; ++r)
    for (int a = 0; a < chain.Records[r].NArgs; ++a)
      if (const int slot = SlotOf(chain.Records[r].Args[a]); slot >= FParamBase)
        if (const std::string& why = FUnusable[static_cast<size_t>(slot - FParamBase)];
            !why.empty())
          return why;
  return {};
}

// A parameter set by hand takes that value on each of its lines. Reporting, a line that fails
// stops the run, unless it is a parameter no equation can use anyway.
void TSimPlan::RunValueSteps(bool report) {
  for (const TValueStep& step : FValueSteps) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const size_t p = static_cast<size_t>(step.Parameter);
    if (step.Parameter >= 0 && FParameterSet[p]) {
      value = Parameters[p].Value;
    } else if (step.Chain && step.Problem.empty()) {
      std::string why;
      if (!EvaluateGuarded(*step.Chain, value, why) && report &&
          (step.Parameter < 0 || FUnusable[p].empty()))
        throw ESimStop{ssFailed,
                       std::string(step.Parameter < 0 ? "The initial value " : "The parameter ") +
                           step.Line + " fails: " + why};
    }
    FSlots[static_cast<size_t>(step.Slot)] = value;
  }
}

// The parameters not set by hand take the values their lines give now.
void TSimPlan::TakeParameterValues() {
  RunValueSteps(false);
  for (size_t p = 0; p < Parameters.size(); ++p)
    if (!FParameterSet[p])
      Parameters[p].Value = FSlots[static_cast<size_t>(FParamBase) + p];
}

void TSimPlan::InitialValues(std::vector<double>& y) {
  RunValueSteps(true);
  y.assign(static_cast<size_t>(FStateCount), 0.0);
  for (int i = 0; i < FStateCount; ++i) {
    y[static_cast<size_t>(i)] = FSlots[static_cast<size_t>(1 + i)];
    if (!std::isfinite(y[static_cast<size_t>(i)]))
      throw ESimStop{
          ssFailed,
          "The initial value " +
              FValueSteps[static_cast<size_t>(FInitialStep[static_cast<size_t>(i)])].Line +
              " is not a finite number"};
  }
  for (size_t k = 0; k < FPermanents.size(); ++k)
    *FPermanents[k].Slot = FPermanentInitial[k];
}

void TSimPlan::SetParameterValue(int index, double value) {
  Parameters[static_cast<size_t>(index)].Value = value;
  FParameterSet[static_cast<size_t>(index)] = 1;
  TakeParameterValues();
}

void TSimPlan::FollowParameterLines() {
  FParameterSet.assign(Parameters.size(), 0);
  TakeParameterValues();
}
