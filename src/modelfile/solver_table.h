#pragma once
// The toolbox's solvers in one table: what each is, which of skizza's methods runs it and where
// the model dialog lists it. The simulator, the settings page and the integrators all read it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The integration methods skizza has of its own.
enum TOdeMethod {
  omEuler,
  omHeun,
  omRK4,
  omBackEuler,
  omDormandPrince,
  omBogackiShampine,
  omRosenbrock
};

enum TSolverKind { skFixedStep, skAdaptive, skDiscrete };

struct TSolverInfo {
  const char* Name;
  TSolverKind Kind; // of the method that runs it
  bool Implicit;    // the method solves a linear system of the state variables' size each step
  TOdeMethod Method;
  const char* RunsAs; // the name of the solver skizza runs for it: its own, or the nearest one
  int ListPlace;      // where the model dialog lists it among its kind
};

std::span<const TSolverInfo> SolverTable();

// The solver a run takes for the name: a leading "c." (the compiled variant) is dropped. Null for
// a name the table does not know.
const TSolverInfo* RunnableSolver(std::string_view name);

// The row of the solver that runs under that method.
const TSolverInfo& SolverOfMethod(TOdeMethod method);

bool IsFixedStep(TOdeMethod method);

// The names the model dialog offers, in its order: the discrete solvers or the others.
std::vector<std::string> ListedSolvers(bool discrete);

// The names whose method takes a fixed step, in the table's order.
std::vector<std::string> FixedStepSolvers();
