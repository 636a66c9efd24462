#pragma once
// Building a plan from a model's description: names resolved, slots laid out, the parameter and
// initial-value lines compiled in their order, the equations compiled and checked, the programs
// laid out. Internal to the simulation layer.
#include "sim/sim_description.h"
#include "sim/sim_plan.h"

#include <memory>
#include <string>
#include <vector>

class TSimBuilder {
public:
  TSimBuilder(TSimPlan& plan, TSimDescription& model) : P(plan), M(model) {}
  // The first step that fails leaves its error in the plan; evaluation errors are caught, and
  // only exhausted memory throws.
  void Build();

private:
  bool SortValueLines();
  void BindSlots();
  std::unique_ptr<TCompiledChain> Compile(const std::string& what, const std::string& text,
                                          TSimError& error);
  std::unique_ptr<TCompiledChain> CompileChecked(const std::string& what, const std::string& text);
  std::string WithCurrentTimeDropped(const std::string& text) const;
  int SlotOf(const double* address) const;
  bool BuildExterns();
  bool BuildEquations();
  bool AddEquation(const std::string& name, const std::string& text, double* target);
  bool CheckUses(const TSimEquation& eq, int definedIndex);
  TSimError OrderProblem(size_t reader, size_t used) const;
  void AddDrawnEquations();
  bool BuildPermanentInitials();
  void ListOutputs();

  // the parameter and initial-value lines
  void BuildValueSteps();
  void FindUnusableParameters();
  std::string UnsetRead(const TCompiledChain& chain, const std::vector<char>& assigned) const;
  std::string UnusableRead(const TCompiledChain& chain) const;

  TSimPlan& P;
  TSimDescription& M;
};
