// Building the array engine: functions parsed, slots laid out, the value lines and equations
// parsed and bound, and one evaluation at the start that fixes every size before a run.
#include "sim/array/array_plan.h"

#include "expr/expr_error.h"
#include "expr/text_trim.h"
#include "sim/sim_evaluate.h"
#include "sim/sim_parser.h"
#include "sim/sim_stop.h"
#include "sim/sim_text.h"
#include "sim/sim_value_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

// k counts column by column from 0. For a 2x3 A, k = 3 gives row 3 % 2 + 1 = 2 and column 3 / 2 +
// 1 = 2, so A(2,2). In a vector, k = 0 gives N(1).
std::string ElementName(const std::string& name, int rows, int cols, int k) {
  if (rows == 1 && cols == 1)
    return name;
  if (rows == 1 || cols == 1)
    return name + "(" + std::to_string(k + 1) + ")";
  return name + "(" + std::to_string(k % rows + 1) + "," + std::to_string(k / rows + 1) + ")";
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A building step that fails: its code and message.
struct EBuildStop {
  // EBuildStop travels out of Build and is turned into Fail by the TArrayPlan constructor.
  TSimErrorCode Code;
  std::string Message;
};

// A column per element: a model with more elements than this is refused before its names are
// made, rather than filling the memory with them.
constexpr long long MaxElements = 1'000'000;

// The count in the message is the running total that first exceeded MaxElements.
[[noreturn]] void TooManyElements(long long count, const char* what) {
  throw EBuildStop{TSimErrorCode::TooLarge, "The model's " + std::string(what) + " hold " +
                                                std::to_string(count) + " numbers, more than the " +
                                                std::to_string(MaxElements) +
                                                " a run can give a column each"};
}

} // namespace

// As a friend, the builder fills the plan's private tables in the order Build calls its steps.
class TArrayPlanBuilder {
public:
  TArrayPlanBuilder(TArrayPlan& plan, TSimDescription& model) : P(plan), M(model) {}
  void Build();

private:
  // The names an equation or a value line may read.
  class TScope : public TArrayScope {
  public:
    TScope(TArrayPlanBuilder& builder) : B(builder) {}
    const TArray* Variable(const std::string& name) const override;
    // Value lines cannot read t, while equations read it from slot 0.
    const TArray* Time() const override { return ValueLine ? nullptr : &B.P.FSlots[0]; }
    bool Lagged(const std::string& name, const TArray*& state, int& history,
                std::string& why) const override;
    const TExternSeries* Extern(const std::string& name) const override;

    bool ValueLine = false; // a line of the commands: only what lines above it gave
    // Per slot, whether a line above has given it; consulted only when ValueLine is set.
    const std::vector<char>* Assigned = nullptr;
    int Defined = -1; // an auxiliary's place: it may read the auxiliaries before it
    TArrayPlanBuilder& B;
  };

  void ParseFunctions();
  void LayOutSlots();
  void BuildExterns();
  void BuildValueSteps();
  void SizeStates();
  void ListParameters();
  void BuildEquations();
  void AddEquation(const std::string& name, const std::string& text, TArrayPlan::TTarget target,
                   int index, int defined);
  void BuildPermanentInitials();
  void EvaluateOnce();
  void AddDrawnFlows();
  void ListOutputs();
  PArrayEval Parse(const std::string& text, const TScope& scope);
  std::string WithCurrentTimeDropped(const std::string& text) const;
  int SlotOf(const std::string& name) const;

  TArrayPlan& P;
  TSimDescription& M;
};

int TArrayPlanBuilder::SlotOf(const std::string& name) const {
  const auto found = P.FSlotOf.find(name);
  // -1 for a name with no slot.
  return found == P.FSlotOf.end() ? -1 : found->second;
}

const TArray* TArrayPlanBuilder::TScope::Variable(const std::string& name) const {
  const int slot = B.SlotOf(name);
  if (slot < 0)
    return nullptr;
  const size_t s = static_cast<size_t>(slot);
  if (ValueLine) {
    // On a value line, t and any slot not yet marked in Assigned are refused. A line cannot read
    // its own slot because BuildValueSteps marks it only after parsing.
    if (slot == 0 || !(*Assigned)[s])
      throw EArrayError("it uses " + name + ", which no line above it gives a value");
    return &B.P.FSlots[s];
  }
  // A parameter with a recorded reason cannot be read by an equation. AddEquation reports that
  // reason as MissingValue.
  if (slot >= B.P.FParamBase) {
    const std::string& why = B.P.FUnusable[s - static_cast<size_t>(B.P.FParamBase)];
    if (!why.empty())
      throw EArrayError(why);
  }
  const int d = slot - B.P.FDefinedBase;
  // An auxiliary at place 2 may read auxiliary 1 but not auxiliaries 2 or 3, while permanents may
  // be read anywhere. States have negative d, and externals and parameters have d past the end, so
  // neither is caught here.
  if (Defined >= 0 && d >= Defined && d < static_cast<int>(B.M.Defined.size()) &&
      !B.M.Defined[static_cast<size_t>(d)].Permanent)
    throw EArrayError("it uses " + name + " before its definition");
  return &B.P.FSlots[s];
}

bool TArrayPlanBuilder::TScope::Lagged(const std::string& name, const TArray*& state, int& history,
                                       std::string& why) const {
  for (TArrayPlan::TState& s : B.P.FStates)
    if (s.Name == name) {
      // The first lag of a state registers its history with the runtime. Later lags of the same
      // state reuse the cached index.
      if (s.History < 0)
        s.History = B.P.FRuntime.AddLag(s.Offset, s.Rows * s.Cols);
      state = &B.P.FSlots[static_cast<size_t>(s.Slot)];
      history = s.History;
      return true;
    }
  why = "lag takes a state variable; " + name + " is none";
  return false;
}

const TExternSeries* TArrayPlanBuilder::TScope::Extern(const std::string& name) const {
  // FExterns was filled one per entry of M.Externs in the same order, so the index carries over.
  for (size_t i = 0; i < B.M.Externs.size(); ++i)
    if (B.M.Externs[i].Name == name)
      return &B.P.FExterns[i];
  return nullptr;
}

std::string TArrayPlanBuilder::WithCurrentTimeDropped(const std::string& text) const {
  // f(t) of the model's own function is a call at the time, not f now
  return DropCurrentTime(text, [&](const std::string& word) {
    // The predicate holds for a declared name that is not one of the model's own functions.
    return M.Declared.count(word) > 0 &&
           std::none_of(M.Functions.begin(), M.Functions.end(),
                        [&](const TSimFunctionText& f) { return f.Name == word; });
  });
}

PArrayEval TArrayPlanBuilder::Parse(const std::string& text, const TScope& scope) {
  // The tree is kept only for the binding and is released when Parse returns.
  const std::unique_ptr<TArrayNode> tree = ParseArrayExpression(text);
  return P.FBinder->Bind(*tree, scope);
}

void TArrayPlanBuilder::Build() {
  TSimError error;
  // FAll starts as a copy of Parameters and is reordered together with the value lines.
  P.FAll = P.Parameters; // one per value line until sorted
  if (!SortSimValueLines(M, P.FAll, *P.FParser, error))
    throw EBuildStop{error.Code, error.Message};
  // Each step reads what earlier steps filled. Slots need FAll's names. Sizing needs the values
  // that BuildValueSteps computes. Equations need FUnusable. Permanent initials need FPermanents.
  // Outputs need the sizes fixed by EvaluateOnce.
  ParseFunctions();
  LayOutSlots();
  BuildExterns();
  BuildValueSteps();
  SizeStates();
  ListParameters();
  BuildEquations();
  BuildPermanentInitials();
  AddDrawnFlows();
  EvaluateOnce();
  ListOutputs();
}

void TArrayPlanBuilder::ParseFunctions() {
  for (const TSimFunctionText& f : M.Functions) {
    try {
      // A syntax error in any function stops the build as NotCompilable.
      P.FFunctions.push_back(ParseArrayFunction(f.Lines));
    } catch (const EArraySyntax& e) {
      throw EBuildStop{TSimErrorCode::NotCompilable, e.what()};
    }
  }
  // The binder is made only after every function is parsed, so any equation can call any function.
  P.FBinder = std::make_unique<TArrayBinder>(*P.FDialect, P.FRuntime, P.FFunctions);
}

// One slot per name: t, states, defined variables, externals, parameters.
void TArrayPlanBuilder::LayOutSlots() {
  // States x and y, auxiliary a, external e and parameter k give t=0, x=1, y=2, a=3, e=4, k=5. The
  // bases are then FDefinedBase 3, FExternBase 4 and FParamBase 5.
  std::vector<std::string>& names = P.FSlotNames;
  names.push_back("t");
  for (const TSimStateDef& s : M.States)
    names.push_back(s.Name);
  P.FDefinedBase = static_cast<int>(names.size());
  for (const TSimDefinedDef& d : M.Defined)
    names.push_back(d.Name);
  P.FExternBase = static_cast<int>(names.size());
  for (const TSimExternDef& e : M.Externs)
    names.push_back(e.Name);
  P.FParamBase = static_cast<int>(names.size());
  for (const TSimParameter& p : P.FAll)
    names.push_back(p.Name);
  // Every slot starts as a scalar NaN. Since FSlots is never resized afterwards, pointers into it
  // held by scopes, evaluators and outputs stay valid.
  P.FSlots.assign(names.size(), TArray::Scalar(NaN));
  // emplace keeps an existing entry, so a repeated name resolves to its first slot.
  for (size_t i = 0; i < names.size(); ++i)
    P.FSlotOf.emplace(names[i], static_cast<int>(i));
  for (size_t i = 0; i < M.States.size(); ++i)
    P.FStates.push_back(
        {M.States[i].Name, static_cast<int>(1 + i), 0, M.States[i].Rows, M.States[i].Cols, -1});
}

void TArrayPlanBuilder::BuildExterns() {
  TScope scope(*this);
  // With nothing marked assigned, a default can read no named slot at all.
  std::vector<char> none(P.FSlots.size(), 0);
  scope.ValueLine = true;
  scope.Assigned = &none;
  for (const TSimExternDef& def : M.Externs) {
    TExternSeries series;
    series.SetOptions(def.Options);
    try {
      const PArrayEval expression = Parse(TrimBlanks(def.Default), scope);
      const TArray& value = expression->Eval();
      // A default that is not a single number is refused and stops the build.
      if (!value.IsScalar())
        throw EArrayError("an external variable's default is one number, not " + SizeText(value));
      series.Default = value.Data[0];
    } catch (const std::exception& e) {
      throw EBuildStop{TSimErrorCode::EvaluationFailed, "The default value of " + Quoted(def.Line) +
                                                            " fails: " + WithoutPrefix(e.what())};
    }
    for (const TSimSeries& data : P.Data)
      if (data.Name == def.Name) {
        series.Times = data.Times;
        series.Values = data.Values;
      }
    P.FExterns.push_back(series);
  }
}

// The value lines in command order, each reading only what the lines above it gave.
void TArrayPlanBuilder::BuildValueSteps() {
  TScope scope(*this);
  std::vector<char> assigned(P.FSlots.size(), 0);
  scope.ValueLine = true;
  scope.Assigned = &assigned;
  P.FInitialStep.assign(M.States.size(), -1);
  for (const TSimValueLine& v : M.ValueLines) {
    // Lines giving neither a state nor a parameter are skipped.
    if (v.State < 0 && v.Parameter < 0)
      continue;
    TArrayPlan::TValueStep step;
    step.Line = v.Name + " = " + v.Value;
    step.Slot = v.State >= 0 ? 1 + v.State : P.FParamBase + v.Parameter;
    step.Parameter = v.Parameter;
    try {
      // A parse failure is only recorded here. It stops the build for a state's line, and
      // otherwise is resolved later through FUnusable.
      step.Eval = Parse(v.Value, scope);
    } catch (const std::exception& e) {
      step.Problem = "The line " + Quoted(step.Line) + " cannot run: " + WithoutPrefix(e.what());
    }
    // The slot is marked even when parsing failed, so later lines may read it; they then get NaN.
    assigned[static_cast<size_t>(step.Slot)] = 1;
    if (v.State >= 0) {
      if (!step.Problem.empty())
        throw EBuildStop{TSimErrorCode::MissingValue, step.Problem};
      // A later line for the same state overwrites this entry, so the last line counts.
      P.FInitialStep[static_cast<size_t>(v.State)] = static_cast<int>(P.FValueSteps.size());
    }
    P.FValueSteps.push_back(std::move(step));
  }
  for (size_t i = 0; i < M.States.size(); ++i)
    if (P.FInitialStep[i] < 0)
      throw EBuildStop{TSimErrorCode::MissingValue,
                       "The state variable " + M.States[i].Name + " has no initial value"};
  P.FParameterSet.assign(P.FAll.size(), 0);
  P.FUnusable.assign(P.FAll.size(), "");
  // This first pass fills the slots without reporting, so states can be sized and parameters
  // listed.
  P.RunValueSteps(false);
  // a line that gives no value only matters when an equation uses it
  for (const TArrayPlan::TValueStep& step : P.FValueSteps) {
    if (step.Parameter < 0)
      continue;
    // A parameter becomes unusable when its line could not parse, or when it produced NaN and
    // running it again throws. A line that simply evaluates to NaN without throwing stays usable.
    std::string& why = P.FUnusable[static_cast<size_t>(step.Parameter)];
    why = step.Problem;
    const TArray& value = P.FSlots[static_cast<size_t>(step.Slot)];
    if (why.empty() && value.IsScalar() && std::isnan(value.Data[0]) && step.Eval) {
      try {
        step.Eval->Eval();
      } catch (const std::exception& e) {
        why = "The line " + Quoted(step.Line) + " fails: " + WithoutPrefix(e.what());
      }
    }
  }
}

// A state variable's size is the one its left-hand side declares, else its initial value's.
void TArrayPlanBuilder::SizeStates() {
  int offset = 0;
  for (size_t i = 0; i < P.FStates.size(); ++i) {
    TArrayPlan::TState& s = P.FStates[i];
    const TArrayPlan::TValueStep& step = P.FValueSteps[static_cast<size_t>(P.FInitialStep[i])];
    TArray& value = P.FSlots[static_cast<size_t>(s.Slot)];
    // A Rows of 0 means no size was declared, so the initial value's size is taken. An empty value
    // is refused.
    if (s.Rows == 0) {
      s.Rows = value.Rows;
      s.Cols = value.Cols;
      if (value.IsEmpty())
        throw EBuildStop{TSimErrorCode::SizeMismatch,
                         "The initial value " + step.Line + " is empty"};
    } else if (!value.IsScalar() && (value.Rows != s.Rows || value.Cols != s.Cols)) {
      throw EBuildStop{TSimErrorCode::SizeMismatch, "The initial value " + step.Line + " gives " +
                                                        SizeText(value) + " values for the " +
                                                        SizeText(s.Rows, s.Cols) +
                                                        " state variable " + s.Name};
    }
    // The sum is checked in long long before it is added, so int overflow cannot hide an oversized
    // model.
    if (static_cast<long long>(offset) + static_cast<long long>(s.Rows) * s.Cols > MaxElements)
      TooManyElements(static_cast<long long>(offset) + static_cast<long long>(s.Rows) * s.Cols,
                      "state variables");
    // The slot takes the state's size, so equations bound later read it at that size.
    value.Resize(s.Rows, s.Cols);
    // Offsets accumulate: a 2x2 x at 0 followed by a scalar y at 4 gives FStateCount 5.
    s.Offset = offset;
    offset += s.Rows * s.Cols;
  }
  P.FStateCount = offset;
}

// Sliders are for parameters of one number.
void TArrayPlanBuilder::ListParameters() {
  P.Parameters.clear();
  for (size_t p = 0; p < P.FAll.size(); ++p) {
    const TArray& value = P.FSlots[static_cast<size_t>(P.FParamBase) + p];
    // Only scalar parameters with no recorded problem get a slider. FSliderOf maps each slider
    // back to FAll.
    if (!value.IsScalar() || !P.FUnusable[p].empty())
      continue;
    P.FAll[p].Value = value.Data[0];
    P.FSliderOf.push_back(static_cast<int>(p));
    P.Parameters.push_back(P.FAll[p]);
  }
}

void TArrayPlanBuilder::AddEquation(const std::string& name, const std::string& text,
                                    TArrayPlan::TTarget target, int index, int defined) {
  TScope scope(*this);
  // defined is an auxiliary's place for the before-its-definition check, or -1 where there is no
  // such check.
  scope.Defined = defined;
  TArrayPlan::TEquation eq;
  eq.Name = name;
  eq.Text = text;
  eq.Target = target;
  eq.Index = index;
  try {
    eq.Eval = Parse(WithCurrentTimeDropped(text), scope);
  } catch (const EArraySyntax& e) {
    throw EBuildStop{TSimErrorCode::NotCompilable,
                     "The equation " + name + " = " + text + " cannot be compiled: " + e.what()};
  } catch (const EArrayError& e) {
    // Binding errors such as reading an unusable parameter or an auxiliary too early are reported
    // as MissingValue.
    throw EBuildStop{TSimErrorCode::MissingValue,
                     "The equation " + name + " = " + text + " cannot run: " + e.what()};
  }
  P.FEquations.push_back(std::move(eq));
}

// The auxiliaries in file order, then the permanent variables, then the state equations.
void TArrayPlanBuilder::BuildEquations() {
  // Auxiliaries come in file order, each with its place so that later auxiliaries are refused.
  for (size_t i = 0; i < M.Defined.size(); ++i)
    if (!M.Defined[i].Permanent)
      AddEquation(M.Defined[i].Name, M.Defined[i].Text, TArrayPlan::TTarget::Slot,
                  P.FDefinedBase + static_cast<int>(i), static_cast<int>(i));
  for (size_t i = 0; i < M.Defined.size(); ++i)
    if (M.Defined[i].Permanent) {
      AddEquation(M.Defined[i].Name, M.Defined[i].Text, TArrayPlan::TTarget::Permanent,
                  static_cast<int>(P.FPermanents.size()), -1);
      // The permanent is pushed after its equation, so eq.Index equals its position in
      // FPermanents.
      P.FPermanents.push_back({P.FDefinedBase + static_cast<int>(i), {}, {}, {}});
    }
  for (size_t i = 0; i < M.States.size(); ++i)
    AddEquation(M.States[i].Name + (M.Discrete ? "(t+1)" : "'"), M.States[i].Text,
                TArrayPlan::TTarget::State, static_cast<int>(i), -1);
  // Everything from here on is a drawn flow; Derivs runs only the equations before this mark.
  P.FMainCount = P.FEquations.size();
}

// Permanents start from their declared values (0 without one).
void TArrayPlanBuilder::BuildPermanentInitials() {
  TScope scope(*this);
  // Everything counts as assigned, so an initial value may read any slot except t. Auxiliaries are
  // still NaN at this point.
  std::vector<char> all(P.FSlots.size(), 1);
  scope.ValueLine = true;
  scope.Assigned = &all;
  size_t k = 0;
  for (const TSimDefinedDef& d : M.Defined) {
    if (!d.Permanent)
      continue;
    // k walks FPermanents in the same order as BuildEquations pushed them.
    TArray& initial = P.FPermanents[k++].Initial;
    initial = TArray::Scalar(0);
    if (d.Initial.empty())
      continue;
    try {
      initial = Parse(d.Initial, scope)->Eval();
    } catch (const std::exception& e) {
      throw EBuildStop{TSimErrorCode::EvaluationFailed,
                       "The initial value of " +
                           Quoted("defpermanent " + d.Name + " " + d.Initial) +
                           " fails: " + WithoutPrefix(e.what())};
    }
  }
}

// A drawn flow that cannot be evaluated has no column; the equations are what runs.
void TArrayPlanBuilder::AddDrawnFlows() {
  // One entry per flow even when its equation fails, so eq.Index keeps matching the flow's
  // position.
  P.FDrawn.assign(M.DrawnFlows.size(), TArray::Scalar(NaN));
  for (size_t i = 0; i < M.DrawnFlows.size(); ++i) {
    const TSimDrawnFlow& flow = M.DrawnFlows[i];
    try {
      AddEquation(flow.Name, flow.Expression, TArrayPlan::TTarget::Drawn, static_cast<int>(i), -1);
    } catch (const EBuildStop&) {
    }
  }
}

// Every equation once at the start with the initial values: sizes that do not agree stop the model
// here, before it runs. A value that fails (a division by zero) is the run's to report.
void TArrayPlanBuilder::EvaluateOnce() {
  // The trial starts the runtime with seed 0.
  P.FRuntime.Start(0);
  std::vector<double> y, dy(static_cast<size_t>(P.FStateCount));
  try {
    P.InitialValues(y);
  } catch (const ESimStop& stop) {
    // A size mismatch stops the build. Any other failure is kept as FTrialProblem, and the trial
    // ends there.
    if (stop.Code == TSimErrorCode::SizeMismatch)
      throw EBuildStop{stop.Code, stop.Message};
    P.FTrialProblem = stop.Message;
    return;
  }
  P.SetInputs(M.Settings.Start, y.data());
  P.FDy = dy.data();
  // Every equation runs once, drawn flows included. Each first Store fixes that equation's size.
  for (size_t e = 0; e < P.FEquations.size(); ++e) {
    TArrayPlan::TEquation& eq = P.FEquations[e];
    try {
      P.Store(eq, eq.Eval->Eval(), dy.data());
    } catch (const EArrayError& error) {
      if (eq.Target == TArrayPlan::TTarget::Drawn) {
        // A Rows of -2 marks a drawn flow for removal in ListOutputs.
        eq.Rows = -2; // left out
        continue;
      }
      throw EBuildStop{TSimErrorCode::SizeMismatch, "The equation " + eq.Name + " = " + eq.Text +
                                                        " cannot run: " + error.what()};
    } catch (const EParserException& error) {
      if (eq.Target == TArrayPlan::TTarget::Drawn) {
        eq.Rows = -2;
        continue;
      }
      // The failure is kept for later. Equations after this one keep Rows -1, and their columns
      // default to 1x1 in ListOutputs.
      P.FTrialProblem = error.what();
      if (e < P.FMainCount)
        return;
    }
  }
  P.FDy = nullptr;
}

void TArrayPlanBuilder::ListOutputs() {
  // drawn flows that failed are dropped
  std::erase_if(P.FEquations, [](const TArrayPlan::TEquation& eq) { return eq.Rows == -2; });
  const auto add = [&](const std::string& name, TSimVarKind kind, const std::string& text, int rows,
                       int cols, const TArray* array, int offset) {
    // Each element gets one variable and one output. Array outputs use element k; state outputs
    // use the index offset + k into y.
    for (int k = 0; k < rows * cols; ++k) {
      P.Variables.push_back({ElementName(name, rows, cols, k), kind, text});
      P.FOutputs.push_back({array, array ? k : offset + k});
    }
  };
  for (const TArrayPlan::TState& s : P.FStates)
    add(s.Name, svState, M.States[static_cast<size_t>(s.Slot - 1)].Text, s.Rows, s.Cols, nullptr,
        s.Offset);
  const auto sizeOf = [&](TArrayPlan::TTarget target, int index, int& rows, int& cols) {
    // The size comes from EvaluateOnce; a size never fixed yields 1x1.
    rows = cols = 1;
    for (const TArrayPlan::TEquation& eq : P.FEquations)
      if (eq.Target == target && eq.Index == index && eq.Rows >= 0) {
        rows = eq.Rows;
        cols = eq.Cols;
      }
  };
  // Defined variables keep file order here. Permanents show their New array, auxiliaries their
  // slot.
  for (size_t i = 0, k = 0; i < M.Defined.size(); ++i) {
    const TSimDefinedDef& d = M.Defined[i];
    int rows, cols;
    if (d.Permanent) {
      sizeOf(TArrayPlan::TTarget::Permanent, static_cast<int>(k), rows, cols);
      add(d.Name, svPermanent, d.Text, rows, cols, &P.FPermanents[k++].New, 0);
    } else {
      const int slot = P.FDefinedBase + static_cast<int>(i);
      sizeOf(TArrayPlan::TTarget::Slot, slot, rows, cols);
      add(d.Name, svAuxiliary, d.Text, rows, cols, &P.FSlots[static_cast<size_t>(slot)], 0);
    }
  }
  for (size_t e = P.FMainCount; e < P.FEquations.size(); ++e) {
    const TArrayPlan::TEquation& eq = P.FEquations[e];
    // A size still -1 is shown as 1x1.
    add(eq.Name, svAuxiliary, eq.Text, std::max(eq.Rows, 1), std::max(eq.Cols, 1),
        &P.FDrawn[static_cast<size_t>(eq.Index)], 0);
  }
  for (size_t i = 0; i < M.Externs.size(); ++i)
    add(M.Externs[i].Name, svExternal, M.Externs[i].Default, 1, 1,
        &P.FSlots[static_cast<size_t>(P.FExternBase) + i], 0);
}

TArrayPlan::TArrayPlan(TSimDescription model, std::unique_ptr<TSimParser> parser)
    : FParser(std::move(parser)), FDialect(std::make_unique<TArrayDialect>(*FParser)) {
  TakeSettings(model);
  // A model that already failed is not built.
  if (model.Failed()) {
    Fail(model.Error.Code, model.Error.Message);
    return;
  }
  GuardedBuild(*this, [&] {
    try {
      TArrayPlanBuilder(*this, model).Build();
    } catch (const EBuildStop& stop) {
      // Any EBuildStop from a build step becomes the plan's failure with its code and message.
      Fail(stop.Code, stop.Message);
    }
  });
}
