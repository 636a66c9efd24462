// The table of solvers and the lists read from it.
#include "modelfile/solver_table.h"

#include <algorithm>
#include <cassert>

namespace {

// A name starting with this prefix names the compiled variant of the solver named after it.
constexpr std::string_view CompiledPrefix = "c.";

// High-order explicit solvers run as ode45, the stiff and implicit ones as ode23s; a compiled
// variant runs as its plain solver.
constexpr TSolverInfo Table[] = {
    {"euler", skFixedStep, false, omEuler, "euler", 1},
    {"rk4", skFixedStep, false, omRK4, "rk4", 0},
    {"heun", skFixedStep, false, omHeun, "heun", 2},
    {"back_euler", skFixedStep, true, omBackEuler, "back_euler", 3},
    {"ode45", skAdaptive, false, omDormandPrince, "ode45", 4},
    {"ode23", skAdaptive, false, omBogackiShampine, "ode23", 5},
    {"ode113", skAdaptive, false, omDormandPrince, "ode45", 6},
    {"ode15s", skAdaptive, true, omRosenbrock, "ode23s", 7},
    {"ode15i", skAdaptive, true, omRosenbrock, "ode23s", 8},
    {"ode23s", skAdaptive, true, omRosenbrock, "ode23s", 9},
    {"ode23t", skAdaptive, true, omRosenbrock, "ode23s", 10},
    {"ode23tb", skAdaptive, true, omRosenbrock, "ode23s", 11},
    {"ode78", skAdaptive, false, omDormandPrince, "ode45", 12},
    {"ode87", skAdaptive, false, omDormandPrince, "ode45", 13},
    {"c.euler", skFixedStep, false, omEuler, "euler", 14},
    {"c.rk4", skFixedStep, false, omRK4, "rk4", 15},
    {"c.ode45", skAdaptive, false, omDormandPrince, "ode45", 16},
    {"bv78", skAdaptive, false, omDormandPrince, "ode45", 17},
    {"differ", skDiscrete, false, omEuler, "differ", 0},
    {"c.differ", skDiscrete, false, omEuler, "differ", 1},
};

} // namespace

std::span<const TSolverInfo> SolverTable() {
  // The span covers the static array, so it stays valid for the program's whole run.
  return Table;
}

const TSolverInfo* RunnableSolver(std::string_view name) {
  if (name.starts_with(CompiledPrefix))
    name.remove_prefix(CompiledPrefix.size());
  // After one prefix is removed, "c.euler" finds the plain "euler" row, so the "c." rows are never
  // returned. "c.c.euler" still has a prefix and gives null.
  if (name.starts_with(CompiledPrefix))
    return nullptr; // the compiled variants' rows are for the list only
  const auto found = std::find_if(std::begin(Table), std::end(Table),
                                  [&](const TSolverInfo& s) { return s.Name == name; });
  return found == std::end(Table) ? nullptr : found;
}

const TSolverInfo& SolverOfMethod(TOdeMethod method) {
  const auto found = std::find_if(std::begin(Table), std::end(Table), [&](const TSolverInfo& s) {
    // Only a row that runs as itself qualifies, so omDormandPrince gives ode45 rather than ode113
    // or c.ode45. Discrete rows are skipped, so omEuler gives euler rather than differ.
    return s.Kind != skDiscrete && s.Method == method && s.Name == std::string_view(s.RunsAs);
  });
  // Each of the seven methods has such a row: euler, heun, rk4, back_euler, ode45, ode23 and
  // ode23s.
  assert(found != std::end(Table) && "every method runs a solver of the table");
  return *found;
}

bool IsFixedStep(TOdeMethod method) {
  return SolverOfMethod(method).Kind == skFixedStep;
}

std::vector<std::string> ListedSolvers(bool discrete) {
  std::vector<const TSolverInfo*> listed;
  for (const TSolverInfo& s : Table)
    if ((s.Kind == skDiscrete) == discrete)
      listed.push_back(&s);
  // ListPlace values are distinct within each kind, so the sort gives one order: rk4, euler, heun,
  // back_euler, ode45 and so on.
  std::sort(listed.begin(), listed.end(),
            [](const TSolverInfo* a, const TSolverInfo* b) { return a->ListPlace < b->ListPlace; });
  std::vector<std::string> names;
  for (const TSolverInfo* s : listed)
    names.emplace_back(s->Name);
  return names;
}

std::vector<std::string> FixedStepSolvers() {
  std::vector<std::string> names;
  for (const TSolverInfo& s : Table)
    if (s.Kind == skFixedStep)
      names.emplace_back(s.Name);
  return names;
}
