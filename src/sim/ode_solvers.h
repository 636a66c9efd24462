#pragma once
// The integration methods over any system of first-order equations y' = f(t, y).
#include "modelfile/solver_table.h"

#include <vector>

// What a solver needs of the model. Every call may throw ESimStop to end the run.
class TOdeSystem {
public:
  virtual ~TOdeSystem() = default;
  virtual int Size() const = 0;
  virtual void Derivs(double t, const double* y, double* dy) = 0;
  // Before every step attempt from (t, y): cancellation, progress and the step guard.
  virtual void BeforeStep(double t, const double* y) = 0;
  // The state at an output time.
  virtual void Output(double t, const double* y) = 0;
  // After every accepted step, before its outputs; true when the equations changed with it
  // (permanent variables moved on), so that a derivative kept from before is stale.
  virtual bool StepDone(double t, const double* y) = 0;
};

struct TOdeSpan {
  double T0 = 0;
  double T1 = 1;
  // Increasing times after T0 up to T1; empty: every step is an output. T0 is always one.
  std::vector<double> OutTimes;
  double RelTol = 1e-3;
  double AbsTol = 1e-6;
  double StepSize = 0.1;
};

// The number of equal steps of at most h that cover dt.
long long FixedStepCount(double dt, double h);

// Integrates from y0 at T0 to T1. Throws ESimStop when the method cannot go on.
void Integrate(TOdeMethod method, TOdeSystem& system, const TOdeSpan& span, std::vector<double> y0);
