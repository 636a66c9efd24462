// The plan at run time: reading and building it once, then evaluating the equations, moving the
// permanents on and giving the output columns.
#include "sim/sim_plan.h"

#include "sim/sim_builder.h"
#include "sim/sim_parser.h"
#include "sim/sim_stop.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <new>

// std::to_chars without a format writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1"; if it reports an error the text is "nan".
std::string SimNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

TSimPlan::TSimPlan(TSimDescription model, std::unique_ptr<TSimParser> parser)
    : FParser(std::move(parser)) {
  // This runs before the failure check, so a description that failed still hands its settings to
  // the plan.
  TakeSettings(model);
  if (model.Failed()) {
    Fail(model.Error.Code, model.Error.Message);
    return;
  }
  GuardedBuild(*this, [&] { TSimBuilder(*this, model).Build(); });
}

TSimPlan::~TSimPlan() = default;

inline void TSimPlan::Run(const std::vector<TSimOp>& program, double t) const {
  RunProgram(program, [&](const TSimOp& failed, const std::string& why) {
    // The failing op's equation index picks the equation named in the message, and Overflowed
    // decides between Unbounded and EvaluationFailed.
    RaiseAt(t, static_cast<size_t>(failed.Equation), why, Overflowed(failed));
  });
}

void TSimPlan::Derivs(double t, const double* y, double* dy) {
  FSlots[0] = t;
  // any Inf or NaN makes the sum NaN; the check also keeps this loop from becoming a library call
  double check = 0;
  for (int k = 0; k < FStateCount; ++k) {
    FSlots[1 + k] = y[k];
    // y*0.0 is 0 for a finite y and NaN for an infinite or NaN one, so y = {1, inf} leaves check
    // as NaN.
    check += y[k] * 0.0;
  }
  for (size_t i = 0; i < FExterns.size(); ++i)
    FSlots[FExternBase + i] = FExterns[i].ValueAt(t);
  Run(FProgram, t);
  for (int k = 0; k < FStateCount; ++k) {
    dy[k] = FDerivs[k];
    check += dy[k] * 0.0;
  }
  // Diagnose throws for the first state, then the first main equation, that is not finite; if it
  // finds neither, Derivs returns normally.
  if (check != 0 || std::isnan(check))
    Diagnose(t, y);
}

void TSimPlan::EvaluateOutputs(double t) {
  Run(FOutputProgram, t);
}

void TSimPlan::RaiseAt(double t, size_t equation, const std::string& why, bool unbounded) const {
  const TSimEquation& eq = FEquations[equation];
  throw ESimStop{ssFailed,
                 "At t = " + SimNumber(t) + " the equation " + eq.Name + " = " + eq.Text +
                     " fails: " + why,
                 unbounded ? TSimErrorCode::Unbounded : TSimErrorCode::EvaluationFailed};
}

void TSimPlan::Diagnose(double t, const double* y) const {
  // States are checked first, so a state that has grown without bound is reported as that, not
  // through an equation that reads it.
  for (int k = 0; k < FStateCount; ++k)
    if (!std::isfinite(y[k]))
      throw ESimStop{ssFailed,
                     "At t = " + SimNumber(t) + " the state variable " + FSlotNames[1 + k] +
                         " is " + SimNumber(y[k]) + ": the solution grows without bound",
                     TSimErrorCode::Unbounded};
  for (size_t i = 0; i < FMainCount; ++i)
    if (!std::isfinite(*FEquations[i].Target))
      RaiseAt(t, i, "the result is " + SimNumber(*FEquations[i].Target), false);
}

void TSimPlan::CapturePermanents() {
  for (size_t k = 0; k < FPermanents.size(); ++k)
    FPermanentCaptured[k] = *FPermanents[k].NewValue;
}

bool TSimPlan::MovePermanents() {
  // This writes the values copied by CapturePermanents, not the current NewValue, so evaluations
  // in between do not change what the permanents move to.
  for (size_t k = 0; k < FPermanents.size(); ++k)
    *FPermanents[k].Slot = FPermanentCaptured[k];
  return !FPermanents.empty();
}

double TSimPlan::OutputValue(int i, const double* y) const {
  // Columns below FStateCount are states read from y; with 2 states, column 3 is FOutputs[1].
  return i < FStateCount ? y[i] : *FOutputs[static_cast<size_t>(i - FStateCount)];
}
