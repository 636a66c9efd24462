// The parameter and initial-value lines of the commands: run in their order at the start of every
// run, as MATLAB runs the command lines, so that a value follows the values it is made of.
#include "sim/sim_evaluate.h"
#include "sim/sim_plan.h"
#include "sim/sim_stop.h"

#include <cmath>
#include <limits>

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
                           step.Line + " fails: " + why,
                       TSimErrorCode::EvaluationFailed};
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
              " is not a finite number",
          TSimErrorCode::EvaluationFailed};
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
