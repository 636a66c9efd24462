// Building the plan's parameter and initial-value lines: compiled in command order, each checked
// to read only values given above it.
#include "sim/sim_builder.h"

#include "sim/sim_evaluate.h"

#include <cmath>

void TSimBuilder::BuildValueSteps() {
  std::vector<char> assigned(static_cast<size_t>(P.FSlotCount), 0);
  P.FInitialStep.assign(static_cast<size_t>(P.FStateCount), -1);
  for (const TSimValueLine& v : M.ValueLines) {
    if (v.State < 0 && v.Parameter < 0)
      continue;
    TSimPlan::TValueStep step;
    step.Line = v.Name + " = " + v.Value;
    step.Slot = v.State >= 0 ? 1 + v.State : P.FParamBase + v.Parameter;
    step.Parameter = v.Parameter;
    TSimError problem;
    step.Chain = Compile(v.Name, v.Value, problem);
    if (step.Chain)
      if (const std::string early = UnsetRead(*step.Chain, assigned); !early.empty())
        problem = {TSimErrorCode::MissingValue, "The line \"" + step.Line + "\" uses " + early +
                                                    ", which no line above it gives a value"};
    step.Problem = problem.Message;
    assigned[static_cast<size_t>(step.Slot)] = 1;
    if (v.State >= 0) {
      if (problem.Code != TSimErrorCode::None)
        return P.Fail(problem.Code, problem.Message);
      P.FInitialStep[static_cast<size_t>(v.State)] = static_cast<int>(P.FValueSteps.size());
    }
    P.FValueSteps.push_back(std::move(step));
  }
  for (int i = 0; i < P.FStateCount; ++i)
    if (P.FInitialStep[static_cast<size_t>(i)] < 0)
      return P.Fail(TSimErrorCode::MissingValue, "The state variable " +
                                                     M.States[static_cast<size_t>(i)].Name +
                                                     " has no initial value");
  P.FParameterSet.assign(P.Parameters.size(), 0);
  P.TakeParameterValues();
  FindUnusableParameters();
  for (int i = 0; i < P.FStateCount; ++i) {
    const TSimPlan::TValueStep& step =
        P.FValueSteps[static_cast<size_t>(P.FInitialStep[static_cast<size_t>(i)])];
    if (const std::string why = UnusableRead(*step.Chain); !why.empty())
      return P.Fail(TSimErrorCode::MissingValue,
                    "The initial value " + step.Line + " cannot run: " + why);
  }
}

// A parameter that is no number (a vector, a text) only matters when an equation uses it.
void TSimBuilder::FindUnusableParameters() {
  P.FUnusable.assign(P.Parameters.size(), "");
  for (const TSimPlan::TValueStep& step : P.FValueSteps)
    if (step.Parameter >= 0) {
      std::string& why = P.FUnusable[static_cast<size_t>(step.Parameter)];
      why = step.Problem;
      double value = P.FSlots[static_cast<size_t>(step.Slot)];
      if (why.empty() && !std::isfinite(value))
        why = EvaluateGuarded(*step.Chain, value, why) ? step.Line + " has no numeric value"
                                                       : step.Line + " fails: " + why;
    }
}

// The first name the chain reads that no earlier line has given a value: an equation's variable,
// the time, or a parameter or initial value of a later line.
std::string TSimBuilder::UnsetRead(const TCompiledChain& chain,
                                   const std::vector<char>& assigned) const {
  for (int r = 0; r < chain.Count; ++r)
    for (int a = 0; a < chain.Records[r].NArgs; ++a)
      if (const int slot = SlotOf(chain.Records[r].Args[a]);
          slot >= 0 && !assigned[static_cast<size_t>(slot)])
        return P.FSlotNames[static_cast<size_t>(slot)];
  return {};
}

// Why a parameter the chain reads has no value, or empty.
std::string TSimBuilder::UnusableRead(const TCompiledChain& chain) const {
  for (int r = 0; r < chain.Count; ++r)
    for (int a = 0; a < chain.Records[r].NArgs; ++a)
      if (const int slot = SlotOf(chain.Records[r].Args[a]); slot >= P.FParamBase)
        if (const std::string& why = P.FUnusable[static_cast<size_t>(slot - P.FParamBase)];
            !why.empty())
          return why;
  return {};
}
