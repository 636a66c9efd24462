// The one table of solvers: what a name runs as, and the lists drawn from it.
#include "modelfile/solver_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SolverTable, ANameRunsAsItsSolver) {
  const struct {
    const char* Name;
    const char* RunsAs; // null: unknown
    TSolverKind Kind;
    bool Implicit;
  } cases[] = {
      {"ode45", "ode45", skAdaptive, false},           {"euler", "euler", skFixedStep, false},
      {"back_euler", "back_euler", skFixedStep, true}, {"ode15s", "ode23s", skAdaptive, true},
      {"ode113", "ode45", skAdaptive, false},          {"c.rk4", "rk4", skFixedStep, false},
      {"c.ode23", "ode23", skAdaptive, false},         {"differ", "differ", skDiscrete, false},
      {"c.differ", "differ", skDiscrete, false},       {"c.c.euler", nullptr, skAdaptive, false},
      {"bogus", nullptr, skAdaptive, false},           {"", nullptr, skAdaptive, false},
  };
  for (const auto& c : cases) {
    const TSolverInfo* solver = RunnableSolver(c.Name);
    if (!c.RunsAs) {
      EXPECT_EQ(solver, nullptr) << c.Name;
      continue;
    }
    ASSERT_NE(solver, nullptr) << c.Name;
    EXPECT_EQ(std::string(solver->RunsAs), c.RunsAs) << c.Name;
    EXPECT_EQ(solver->Kind, c.Kind) << c.Name;
    EXPECT_EQ(solver->Implicit, c.Implicit) << c.Name;
  }
}

// A stand-in row says what its solver does: the kind, the implicitness and the method of the
// solver it runs as.
TEST(SolverTable, EveryRowAgreesWithTheSolverItRunsAs) {
  for (const TSolverInfo& row : SolverTable()) {
    const TSolverInfo* runs = RunnableSolver(row.RunsAs);
    ASSERT_NE(runs, nullptr) << row.Name;
    EXPECT_EQ(std::string(runs->RunsAs), row.RunsAs) << row.Name;
    EXPECT_EQ(runs->Kind, row.Kind) << row.Name;
    EXPECT_EQ(runs->Implicit, row.Implicit) << row.Name;
    if (row.Kind != skDiscrete) {
      EXPECT_EQ(runs->Method, row.Method) << row.Name;
      EXPECT_EQ(std::string(SolverOfMethod(row.Method).Name), row.RunsAs) << row.Name;
      EXPECT_EQ(IsFixedStep(row.Method), row.Kind == skFixedStep) << row.Name;
    }
  }
}

} // namespace
