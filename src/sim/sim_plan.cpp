#include "sim/sim_plan.h"

#include "expr/matlab_parser.h"
#include "expr/routines.h"
#include "expr/text_trim.h"
#include "modelfile/compile.h"
#include "modelfile/definition_order.h"
#include "modelfile/model_text.h"
#include "modelfile/text_grid.h"
#include "sim/sim_data.h"
#include "sim/sim_evaluate.h"
#include "sim/sim_names.h"
#include "sim/sim_stop.h"
#include "sim/sim_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

// The dialect's parser, handing out compiled chains instead of keeping one current.
class TSimParser : public TMATLABParser {
public:
  // Unknown names become generated words: the word count tells without walking the words.
  std::unique_ptr<TCompiledChain> CompileText(const std::string& text, bool& unknownNames) {
    const int before = WordsList.Count();
    std::unique_ptr<TCompiledChain> chain = Compile(text);
    unknownNames = WordsList.Count() != before;
    return chain;
  }
  void ForgetUnknownNames() { RemoveGeneratedWords(); }
};

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A result that is not finite goes through the record's own routine, which knows whether that
// is an error (and raises it) or a NaN passed on.
inline void Finish(const TSimOp& op, double v) {
  if (std::isfinite(v)) [[likely]] {
    *op.Res = v;
    return;
  }
  op.Rec->Oper(op.Rec);
  *op.Res = op.Rec->Res;
}

// The same for a fused pair: the product's routine first, then the outer one.
inline void FinishFused(const TSimOp& op, double v) {
  if (std::isfinite(v)) [[likely]] {
    *op.Res = v;
    return;
  }
  op.Inner->Oper(op.Inner);
  op.Rec->Oper(op.Rec);
  *op.Res = op.Rec->Res;
}

inline void Execute(const TSimOp& op) {
  switch (op.Code) {
  case soRead:
    *op.Res = *op.A;
    return;
  case soNegate:
    *op.Res = -*op.A;
    return;
  case soAdd:
    return Finish(op, *op.A + *op.B);
  case soSubtract:
    return Finish(op, *op.A - *op.B);
  case soMultiply:
    return Finish(op, *op.A * *op.B);
  case soDivide:
    return Finish(op, *op.A / *op.B);
  case soMulAdd:
    return FinishFused(op, *op.A * *op.B + *op.C);
  case soMulSubtract:
    return FinishFused(op, *op.A * *op.B - *op.C);
  case soSubtractMul:
    return FinishFused(op, *op.C - *op.A * *op.B);
  case soMulMul:
    return FinishFused(op, *op.A * *op.B * *op.C);
  case soCall:
    op.Rec->Oper(op.Rec);
    *op.Res = op.Rec->Res;
    return;
  }
}

// The fused code of a product followed by an outer record that reads it, or soCall when the pair
// does not fuse.
TSimOpCode FusedCode(TSimOpCode outer, bool productLeft) {
  switch (outer) {
  case soAdd:
    return soMulAdd;
  case soSubtract:
    return productLeft ? soMulSubtract : soSubtractMul;
  case soMultiply:
    return soMulMul;
  default:
    return soCall;
  }
}

TSimOpCode CodeOf(const TExpressionRec& rec) {
  struct TKnown {
    TDoubleFunc Oper;
    TSimOpCode Code;
    int NArgs;
  };
  static const TKnown Known[] = {{ReadValue, soRead, 1},        {FuncIdentity, soRead, 1},
                                 {FuncNegate, soNegate, 1},     {FuncAdd, soAdd, 2},
                                 {FuncSubtract, soSubtract, 2}, {FuncMultiply, soMultiply, 2},
                                 {FuncDivide, soDivide, 2}};
  for (const TKnown& k : Known)
    if (rec.Oper == k.Oper && rec.NArgs >= k.NArgs)
      return k.Code;
  return soCall;
}

// An operation whose finite operands gave a result beyond the range of numbers: the solution
// grew without bound. A division by zero is not that, and a routine's own failure is not known.
bool Overflowed(const TSimOp& op) {
  if (op.Code < soAdd)
    return false; // a routine's or a copy's: operands of their own
  const double a = *op.A, b = *op.B, c = op.C ? *op.C : 0;
  double v = 0;
  switch (op.Code) {
  case soAdd:
    v = a + b;
    break;
  case soSubtract:
    v = a - b;
    break;
  case soMultiply:
    v = a * b;
    break;
  case soDivide:
    if (b == 0)
      return false;
    v = a / b;
    break;
  case soMulAdd:
    v = a * b + c;
    break;
  case soMulSubtract:
    v = a * b - c;
    break;
  case soSubtractMul:
    v = c - a * b;
    break;
  case soMulMul:
    v = a * b * c;
    break;
  default:
    return false;
  }
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isinf(v);
}

std::string Quoted(const std::string& statement) {
  return "\"" + statement + "\"";
}

} // namespace

std::string SimNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// A plan is never half built: whatever goes wrong while building is its error.
TSimPlan::TSimPlan(const TSimTexts& texts) : FParser(std::make_unique<TSimParser>()) {
  try {
    Read(texts);
    if (Error.empty())
      Build();
  } catch (const std::bad_alloc&) {
    Fail("The model needs more memory than there is");
  } catch (const std::exception& e) {
    Fail(std::string("The model cannot be read: ") + e.what());
  }
}

TSimPlan::~TSimPlan() = default;

void TSimPlan::Fail(const std::string& message) {
  if (Error.empty())
    Error = message;
}

// ---- reading the texts -----------------------------------------------------------------

void TSimPlan::Read(const TSimTexts& texts) {
  for (const std::string& line : texts.ModelLines)
    ReadModelLine(line);
  for (const auto& [name, pending] : FPendingPermanents)
    Fail("The permanent variable " + name + " has no equation (" + name + " = ...) after " +
         Quoted(pending.Line));
  for (const std::string& line : GetMemoStrings(texts.CommandLines))
    ReadCommandLine(line);
  ReadData(texts);
  if (Error.empty() && FStateDefs.empty() && FDefined.empty() && FExternDefs.empty())
    Fail("The model has no equations to run; a file that holds only a scheme must be compiled "
         "first (skizza-cli compile MODEL, or the model dialog in skizza)");
  AddDrawnFlows(texts.DrawnFlows);
  if (FStateDefs.empty() && (Settings.Solver == "differ" || Settings.Solver == "c.differ"))
    Discrete = true;
  if (Settings.Solver.empty())
    Settings.Solver = Discrete ? "differ" : "ode45";
}

// Every name is defined once, and is a name the simulator can bind.
bool TSimPlan::Declare(const std::string& name, const std::string& statement) {
  if (const std::string problem = NameProblem(name, statement, *FParser); !problem.empty()) {
    Fail(problem);
    return false;
  }
  const auto [first, added] = FDeclared.emplace(name, statement);
  if (!added)
    Fail(name + " is defined twice: by " + Quoted(first->second) + " and by " + Quoted(statement));
  return added;
}

void TSimPlan::ReadModelLine(const std::string& line) {
  const std::string s = Statement(line);
  if (s.empty())
    return;
  const std::vector<std::string> words = Words(s);
  if (words[0] == "defextern" && words.size() >= 2)
    return ReadExtern(s, words);
  if (words[0] == "defpermanent" && words.size() >= 2)
    return ReadPermanent(s, words);
  if (words[0] == "function")
    return Fail("The model defines a function of its own (" + s +
                "); the simulator cannot run externally defined functions");
  const size_t eq = AssignmentPos(s);
  if (eq == std::string::npos)
    return Fail("The simulator cannot run the model line " + Quoted(TrimBlanks(line)));
  const std::string lhs = TrimBlanks(s.substr(0, eq)), rhs = TrimBlanks(s.substr(eq + 1));
  const std::string bare = WithoutBlanks(lhs);
  if (bare.ends_with("'"))
    return ReadState(s, bare.substr(0, bare.size() - 1), rhs, false);
  if (bare.ends_with("(t+1)"))
    return ReadState(s, bare.substr(0, bare.size() - 5), rhs, true);
  if (const auto pending = FPendingPermanents.find(bare); pending != FPendingPermanents.end()) {
    // the equation takes the declaration's place in the order of the columns
    FDefined.push_back({bare, rhs, true, pending->second.Initial});
    FPendingPermanents.erase(pending);
    return;
  }
  if (bare.find('(') != std::string::npos)
    return Fail("The model defines " + lhs +
                ": functions of the model's own and vector or matrix variables cannot run in "
                "the simulator");
  if (Declare(bare, s))
    FDefined.push_back({bare, rhs, false, ""});
}

void TSimPlan::ReadExtern(const std::string& statement, const std::vector<std::string>& words) {
  TExternDef def{words[1], "0", "", statement};
  size_t n = words.size();
  while (n > 2 && words[n - 1].size() >= 2 && words[n - 1][0] == '-' &&
         std::isalpha(static_cast<unsigned char>(words[n - 1][1]))) {
    const std::string& option = words[--n];
    if (option != "-n" && option != "-c" && option != "-f")
      return Fail("The line " + Quoted(statement) + " has the option " + option +
                  ", which defextern does not know: use -n, -c, -f or -c -f");
    def.Options = option + " " + def.Options;
  }
  if (n > 2) {
    def.Default.clear();
    for (size_t i = 2; i < n; ++i)
      def.Default += words[i] + " ";
  }
  if (Declare(def.Name, statement))
    FExternDefs.push_back(def);
}

void TSimPlan::ReadPermanent(const std::string& statement, const std::vector<std::string>& words) {
  std::string initial;
  for (size_t i = 2; i < words.size(); ++i)
    initial += words[i] + " ";
  if (Declare(words[1], statement))
    FPendingPermanents[words[1]] = {TrimBlanks(initial), statement};
}

void TSimPlan::ReadState(const std::string& statement, const std::string& name,
                         const std::string& rhs, bool discrete) {
  if (name.find('(') != std::string::npos)
    return Fail("The state variable " + name +
                " is a vector or matrix; the simulator runs scalar state variables only");
  if (discrete != Discrete && !FStateDefs.empty())
    return Fail("The model mixes differential and difference equations");
  if (!Declare(name, statement))
    return;
  Discrete = discrete;
  FStateDefs.push_back({name, rhs});
}

void TSimPlan::ReadCommandLine(const std::string& line) {
  const std::string s = TrimBlanks(line);
  if (s.empty() || s[0] == '%')
    return;
  const std::vector<std::string> words = Words(Statement(s));
  const std::string& command = words.empty() ? s : words[0];
  const auto number = [&](size_t i, double& value) {
    return i < words.size() && ReadNumber(words[i], value);
  };
  if (command == "simtime") {
    double nout = 0;
    if (!number(1, Settings.Start) || !number(2, Settings.End))
      return Skipped.push_back(s);
    if (number(3, nout) && nout >= 1)
      Settings.OutputSteps = static_cast<int>(std::min(nout, 1e7));
    return;
  }
  if (command == "solver" && words.size() >= 2)
    return ReadSolver(Statement(s), words);
  if (command == "out" && words.size() >= 2) {
    size_t i = 1;
    const bool time = words[1] == "-time";
    if (time)
      ++i;
    int number = 1;
    if (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
      std::from_chars(words[i].data() + 1, words[i].data() + words[i].size(), number);
      ++i;
    }
    auto plot = std::find_if(Plots.begin(), Plots.end(),
                             [&](const TSimPlot& p) { return p.Number == number; });
    if (plot == Plots.end()) {
      Plots.push_back({number, {}, "t"});
      plot = Plots.end() - 1;
    }
    if (time) {
      if (i < words.size())
        plot->X = words[i];
    } else {
      plot->Items.assign(words.begin() + static_cast<long>(i), words.end());
    }
    std::sort(Plots.begin(), Plots.end(),
              [](const TSimPlot& a, const TSimPlot& b) { return a.Number < b.Number; });
    return;
  }
  if (command == "ax" && words.size() >= 3 && words[1].size() == 1 &&
      std::string_view("xyz").find(words[1][0]) != std::string_view::npos) {
    TSimAxis axis{words[1][0], words[2], 0, 10, false};
    axis.HasRange = number(3, axis.Min) && number(4, axis.Max);
    std::erase_if(Axes, [&](const TSimAxis& a) { return a.Axis == axis.Axis; });
    Axes.push_back(axis);
    return;
  }
  if (command == "loaddata" && words.size() >= 2) {
    if (words[1] != "-ini")
      if (const auto path = ReadMatlabString(s, s.find('\'')))
        FDataFile = path->Text;
    return;
  }
  if (command == "par" && words.size() >= 2 && words[1] == "-group") {
    const size_t open = s.find('\''), close = s.find('\'', open + 1);
    if (open == std::string::npos || close == std::string::npos)
      return Skipped.push_back(s);
    TSimGroup group{s.substr(open + 1, close - open - 1), Words(s.substr(close + 1))};
    Groups.push_back(group);
    return;
  }
  ReadValueLine(s, AssignmentPos(s));
}

// The step size of a fixed-step solver, or the relative and absolute tolerance of another, each
// a positive number when given.
void TSimPlan::ReadSolver(const std::string& statement, const std::vector<std::string>& words) {
  Settings.Solver = words[1];
  const std::string runs = TSimModel::SolverFor(words[1], false);
  const bool fixed = runs == "euler" || runs == "heun" || runs == "rk4" || runs == "back_euler";
  const char* const meanings[] = {fixed ? "step size" : "relative tolerance", "absolute tolerance"};
  double values[2] = {0, 0};
  const size_t given = std::min<size_t>(words.size() - 2, fixed ? 1 : 2);
  for (size_t k = 0; k < given; ++k)
    if (!ReadNumber(words[2 + k], values[k]) || !(values[k] > 0) || !std::isfinite(values[k]))
      return Fail("The line " + Quoted(statement) + " gives " + words[2 + k] + " as the " +
                  meanings[k] + ": it must be a positive number");
  if (given == 0)
    return;
  if (fixed) {
    Settings.StepSize = values[0];
    Settings.HasStepSize = true;
    return;
  }
  Settings.RelTol = values[0];
  if (given == 2)
    Settings.AbsTol = values[1];
  Settings.HasTolerances = true;
}

void TSimPlan::ReadValueLine(const std::string& s, size_t eq) {
  const std::string name = eq == std::string::npos ? "" : TrimBlanks(s.substr(0, eq));
  if (!IsIdentifier(name))
    return Skipped.push_back(s);
  std::string rest = s.substr(eq + 1);
  std::string comment;
  if (const size_t percent = rest.find('%'); percent != std::string::npos) {
    comment = rest.substr(percent + 1);
    rest.erase(percent);
  }
  FValueLines.push_back({name, Statement(rest)});
  TSimParameter parameter{name, NaN, "", TrimBlanks(comment), ""};
  if (const size_t comma = comment.rfind(','); comma != std::string::npos) {
    parameter.Description = TrimBlanks(comment.substr(0, comma));
    parameter.Unit = TrimBlanks(comment.substr(comma + 1));
  }
  Parameters.push_back(parameter); // sorted out into parameters and initial values later
}

// "loaddata 'file'" reads that file, unless the table given was read from it (and may hold edits
// not saved yet); without it the table given is the data.
void TSimPlan::ReadData(const TSimTexts& texts) {
  TTextGrid fromFile;
  const TTextGrid* grid = texts.Data;
  if (!FDataFile.empty()) {
    const std::string path = AbsoluteDataPath(FDataFile, texts.Folder);
    if (!texts.Data || path != texts.DataFile) {
      if (const std::string problem = ReadDataFile(path, fromFile); !problem.empty())
        return Fail(problem);
      grid = &fromFile;
    }
  }
  if (grid)
    Data = DataSeries(*grid);
}

// The drawing's flows that no equation line defines: each gets a column, if it can be evaluated.
void TSimPlan::AddDrawnFlows(const std::vector<TSimDrawnFlow>& flows) {
  for (const TSimDrawnFlow& flow : flows)
    if (IsIdentifier(flow.Name) && !FDeclared.count(flow.Name) && !flow.Expression.empty() &&
        FDeclared.emplace(flow.Name, flow.Name + " = " + flow.Expression).second)
      FDrawnFlows.push_back(flow);
}

// ---- building the plan -------------------------------------------------------------------

std::unique_ptr<TCompiledChain> TSimPlan::Compile(const std::string& what, const std::string& text,
                                                  std::string& error) {
  const std::string translated = TranslateMATLAB(text);
  if (translated.empty()) {
    error = what + " = " + text + ": a vector or matrix, which the simulator cannot run";
    return nullptr;
  }
  std::unique_ptr<TCompiledChain> chain;
  bool unknownNames = false;
  try {
    chain = FParser->CompileText(translated, unknownNames);
  } catch (const EParserException& e) {
    FParser->ForgetUnknownNames();
    error = what + " = " + text + " cannot be compiled: " + WithoutPrefix(e.what());
    return nullptr;
  }
  if (unknownNames) {
    std::vector<std::string> functions, variables;
    FParser->GetGeneratedVars(functions, gFunction);
    FParser->GetGeneratedVars(variables, gVariable);
    FParser->ForgetUnknownNames(); // a later text must meet them anew
    if (!functions.empty()) {
      error = what + " = " + text + " uses the function " + functions[0] +
              ", which is not defined here (the simulator cannot run externally defined "
              "functions)";
      return nullptr;
    }
    if (!variables.empty()) {
      error = what + " = " + text + " uses " + variables[0] +
              ", which has no value: a missing parameter or initial value";
      return nullptr;
    }
  }
  for (int i = 0; i < chain->Count; ++i) {
    const TExpressionRec& rec = chain->Records[i];
    if (rec.Oper == FuncNotEvaluable || rec.Oper == FuncStringAsNumber) {
      error = what + " = " + text + " uses " + (rec.ExprWord ? rec.ExprWord->Name() : "a text") +
              ", which the simulator cannot run";
      return nullptr;
    }
  }
  return chain;
}

std::unique_ptr<TCompiledChain> TSimPlan::CompileChecked(const std::string& what,
                                                         const std::string& text) {
  std::string error;
  std::unique_ptr<TCompiledChain> chain = Compile(what, text, error);
  if (!chain)
    Fail(error);
  return chain;
}

void TSimPlan::Build() {
  if (!SortValueLines())
    return;
  BindSlots();
  BuildValueSteps();
  if (!Error.empty() || !BuildExterns() || !BuildEquations() || !BuildPermanentInitials())
    return;
  MakeProgram(0, FMainCount, FProgram);
  MakeProgram(FMainCount, FEquations.size(), FOutputProgram);
  ListOutputs();
}

// Value lines of state variables give initial values; those of names the model does not define
// give parameters, the later line's comment winning; the others are not used.
bool TSimPlan::SortValueLines() {
  std::unordered_map<std::string, int> states;
  for (size_t i = 0; i < FStateDefs.size(); ++i)
    states.emplace(FStateDefs[i].Name, static_cast<int>(i));
  std::vector<TSimParameter> parameters;
  std::unordered_map<std::string, int> parameterIndex;
  for (size_t i = 0; i < FValueLines.size(); ++i) {
    TValueLine& v = FValueLines[i];
    if (const auto state = states.find(v.Name); state != states.end()) {
      v.State = state->second;
      continue;
    }
    if (FDeclared.count(v.Name))
      continue;
    if (const auto found = parameterIndex.find(v.Name); found != parameterIndex.end()) {
      v.Parameter = found->second;
      parameters[static_cast<size_t>(v.Parameter)] = Parameters[i];
      continue;
    }
    const std::string line = v.Name + " = " + v.Value;
    if (const std::string problem = NameProblem(v.Name, line, *FParser); !problem.empty()) {
      Fail(problem);
      return false;
    }
    v.Parameter = static_cast<int>(parameters.size());
    parameterIndex.emplace(v.Name, v.Parameter);
    parameters.push_back(Parameters[i]);
  }
  Parameters = std::move(parameters);
  for (const TSimGroup& group : Groups)
    for (const std::string& name : group.Parameters)
      if (const auto found = parameterIndex.find(name); found != parameterIndex.end())
        Parameters[static_cast<size_t>(found->second)].Group = group.Name;
  return true;
}

// One slot per name: t, states, defined variables, externals, parameters. The names are defined
// in alphabetical order, so that each goes to the end of the parser's sorted list of words.
void TSimPlan::BindSlots() {
  FStateCount = static_cast<int>(FStateDefs.size());
  FDefinedBase = 1 + FStateCount;
  FExternBase = FDefinedBase + static_cast<int>(FDefined.size());
  FParamBase = FExternBase + static_cast<int>(FExternDefs.size());
  FSlotCount = FParamBase + static_cast<int>(Parameters.size());
  FSlots = std::make_unique<double[]>(static_cast<size_t>(FSlotCount));
  std::fill(FSlots.get(), FSlots.get() + FSlotCount, NaN);
  FSlotNames.reserve(static_cast<size_t>(FSlotCount));
  FSlotNames.emplace_back("t");
  for (const TStateDef& s : FStateDefs)
    FSlotNames.push_back(s.Name);
  for (const TDefined& d : FDefined)
    FSlotNames.push_back(d.Name);
  for (const TExternDef& e : FExternDefs)
    FSlotNames.push_back(e.Name);
  for (const TSimParameter& p : Parameters)
    FSlotNames.push_back(p.Name);
  std::vector<int> byName(static_cast<size_t>(FSlotCount));
  for (int i = 0; i < FSlotCount; ++i)
    byName[static_cast<size_t>(i)] = i;
  std::sort(byName.begin(), byName.end(), [&](int a, int b) {
    return FSlotNames[static_cast<size_t>(a)] < FSlotNames[static_cast<size_t>(b)];
  });
  FSlotIndex.reserve(static_cast<size_t>(FSlotCount));
  for (int i : byName) {
    FParser->DefineVariable(FSlotNames[static_cast<size_t>(i)], &FSlots[static_cast<size_t>(i)]);
    FSlotIndex.emplace(&FSlots[static_cast<size_t>(i)], i);
  }
}

// The slot an operand reads, or -1 for another record's result.
int TSimPlan::SlotOf(const double* address) const {
  const auto found = FSlotIndex.find(address);
  return found == FSlotIndex.end() ? -1 : found->second;
}

bool TSimPlan::BuildExterns() {
  for (const TExternDef& def : FExternDefs) {
    TExternSeries series;
    series.SetOptions(def.Options);
    const std::unique_ptr<TCompiledChain> chain = CompileChecked(def.Name, TrimBlanks(def.Default));
    if (!chain)
      return false;
    std::string why;
    if (!EvaluateGuarded(*chain, series.Default, why)) {
      Fail("The default value of " + Quoted(def.Line) + " fails: " + why);
      return false;
    }
    for (const TSimSeries& data : Data)
      if (data.Name == def.Name) {
        series.Times = data.Times;
        series.Values = data.Values;
      }
    FExterns.push_back(series);
  }
  return true;
}

// The auxiliaries in file order, then the permanent variables (which read the auxiliaries of
// this step), then the state equations; the drawn flows last, outside the main program.
bool TSimPlan::BuildEquations() {
  FDerivs.assign(static_cast<size_t>(FStateCount), 0.0);
  constexpr int notAuxiliary = std::numeric_limits<int>::max();
  std::vector<int> definedIndex; // per equation: the auxiliary's place among the defined ones
  for (size_t i = 0; i < FDefined.size(); ++i) {
    if (FDefined[i].Permanent)
      continue;
    if (!AddEquation(FDefined[i].Name, FDefined[i].Text, &FSlots[FDefinedBase + i]))
      return false;
    definedIndex.push_back(static_cast<int>(i));
  }
  FPermanents.reserve(FDefined.size());
  for (size_t i = 0; i < FDefined.size(); ++i) {
    if (!FDefined[i].Permanent)
      continue;
    // a permanent's slot keeps the last step's value; its equation's goes to the record
    if (!AddEquation(FDefined[i].Name, FDefined[i].Text, nullptr))
      return false;
    TSimEquation& eq = FEquations.back();
    eq.Target = &eq.Last->Res;
    FPermanents.push_back({&FSlots[FDefinedBase + i], &eq.Last->Res});
    definedIndex.push_back(notAuxiliary);
  }
  for (int i = 0; i < FStateCount; ++i) {
    const std::string lhs = FStateDefs[i].Name + (Discrete ? "(t+1)" : "'");
    if (!AddEquation(lhs, FStateDefs[i].Text, &FDerivs[static_cast<size_t>(i)]))
      return false;
    definedIndex.push_back(notAuxiliary);
  }
  for (size_t e = 0; e < FEquations.size(); ++e)
    if (!CheckUses(FEquations[e], definedIndex[e]))
      return false;
  FMainCount = FEquations.size();
  AddDrawnEquations();
  return true;
}

bool TSimPlan::AddEquation(const std::string& name, const std::string& text, double* target) {
  TSimEquation eq;
  eq.Name = name;
  eq.Text = text;
  eq.Chain = CompileChecked(name, DropCurrentTime(text, [&](const std::string& word) {
                              return FDeclared.count(word) > 0;
                            }));
  if (!eq.Chain)
    return false;
  eq.First = eq.Chain->First();
  eq.Last = eq.Chain->Last();
  eq.Target = target;
  FEquations.push_back(std::move(eq));
  return true;
}

// An equation may not use a parameter without value, nor an auxiliary before its own equation has
// run.
bool TSimPlan::CheckUses(const TSimEquation& eq, int definedIndex) {
  if (const std::string why = UnusableRead(*eq.Chain); !why.empty()) {
    Fail("The equation " + eq.Name + " = " + eq.Text + " cannot run: " + why);
    return false;
  }
  for (int r = 0; r < eq.Chain->Count; ++r) {
    const TExpressionRec& rec = eq.Chain->Records[r];
    for (int a = 0; a < rec.NArgs; ++a) {
      const int d = SlotOf(rec.Args[a]) - FDefinedBase;
      if (d >= 0 && d < static_cast<int>(FDefined.size()) && d >= definedIndex &&
          !FDefined[static_cast<size_t>(d)].Permanent) {
        Fail(OrderProblem(static_cast<size_t>(definedIndex), static_cast<size_t>(d)));
        return false;
      }
    }
  }
  return true;
}

// Why the auxiliary at reader cannot use the one at used: the two read each other in a circle,
// or the line of the second comes too late.
std::string TSimPlan::OrderProblem(size_t reader, size_t used) const {
  std::vector<TDefinition> definitions;
  size_t e = 0; // the auxiliaries' equations come first, in their order
  for (const TDefined& d : FDefined) {
    if (d.Permanent)
      continue;
    TDefinition& definition = definitions.emplace_back(TDefinition{d.Name, {}});
    const TCompiledChain& chain = *FEquations[e++].Chain;
    for (int r = 0; r < chain.Count; ++r)
      for (int a = 0; a < chain.Records[r].NArgs; ++a)
        if (const int slot = SlotOf(chain.Records[r].Args[a]); slot >= 0)
          definition.Reads.push_back(FSlotNames[static_cast<size_t>(slot)]);
  }
  const std::vector<std::string> cycle = OrderDefinitions(definitions).Cycle;
  if (!cycle.empty()) {
    std::string names;
    for (const std::string& name : cycle)
      names += (names.empty() ? "" : ", ") + name;
    return "The auxiliary variables " + names +
           " depend on each other in a cycle: none of them can be computed first";
  }
  const TDefined& r = FDefined[reader];
  return "The equation " + r.Name + " = " + r.Text + " uses " + FDefined[used].Name +
         " before its definition";
}

// A drawn flow that cannot be evaluated has no column; the equations are what runs.
void TSimPlan::AddDrawnEquations() {
  FDrawnValues.assign(FDrawnFlows.size(), NaN);
  for (size_t i = 0; i < FDrawnFlows.size(); ++i) {
    const TSimDrawnFlow& flow = FDrawnFlows[i];
    std::string error;
    TSimEquation eq;
    eq.Chain =
        Compile(flow.Name,
                DropCurrentTime(flow.Expression,
                                [&](const std::string& word) { return FDeclared.count(word) > 0; }),
                error);
    if (!eq.Chain)
      continue;
    if (!UnusableRead(*eq.Chain).empty())
      continue;
    eq.Name = flow.Name;
    eq.Text = flow.Expression;
    eq.First = eq.Chain->First();
    eq.Last = eq.Chain->Last();
    eq.Target = &FDrawnValues[i];
    FEquations.push_back(std::move(eq));
    FDrawnOutputs.push_back(flow.Name);
  }
}

// Permanents start from their declared values.
bool TSimPlan::BuildPermanentInitials() {
  FPermanentCaptured.assign(FPermanents.size(), 0.0);
  for (const TDefined& d : FDefined) {
    if (!d.Permanent)
      continue;
    FPermanentInitial.push_back(0.0);
    if (d.Initial.empty())
      continue;
    const std::unique_ptr<TCompiledChain> chain = CompileChecked(d.Name, d.Initial);
    if (!chain)
      return false;
    std::string why;
    if (!EvaluateGuarded(*chain, FPermanentInitial.back(), why)) {
      Fail("The initial value of " + Quoted("defpermanent " + d.Name + " " + d.Initial) +
           " fails: " + why);
      return false;
    }
  }
  return true;
}

// The records of the equations in one array; each equation's last record writes its target.
void TSimPlan::MakeProgram(size_t first, size_t last, std::vector<TSimOp>& program) {
  for (size_t e = first; e < last; ++e) {
    const TSimEquation& eq = FEquations[e];
    for (TExpressionRec* rec = eq.First;; ++rec) {
      TSimOp op{CodeOf(*rec), static_cast<int>(e), rec, rec->Args[0], rec->Args[1], &rec->Res};
      if (op.Code == soRead && rec->NArgs == 0)
        op.Code = soCall;
      // a product's value is read only by its parent, which in post-order often comes next
      if (!program.empty() && program.back().Code == soMultiply &&
          program.back().Equation == op.Equation && program.back().Inner == nullptr &&
          (op.A == program.back().Res || op.B == program.back().Res) && op.A != op.B) {
        const bool productLeft = op.A == program.back().Res;
        const TSimOpCode fused = FusedCode(op.Code, productLeft);
        if (fused != soCall) {
          TSimOp& inner = program.back();
          op.C = productLeft ? op.B : op.A;
          op.Inner = inner.Rec;
          op.A = inner.A;
          op.B = inner.B;
          op.Code = fused;
          program.pop_back();
        }
      }
      if (rec == eq.Last)
        op.Res = eq.Target;
      program.push_back(op);
      if (rec == eq.Last)
        break;
    }
  }
}

void TSimPlan::ListOutputs() {
  for (const TStateDef& s : FStateDefs)
    Variables.push_back({s.Name, svState, s.Text});
  for (size_t i = 0, k = 0; i < FDefined.size(); ++i) {
    const TDefined& d = FDefined[i];
    Variables.push_back({d.Name, d.Permanent ? svPermanent : svAuxiliary, d.Text});
    FOutputs.push_back(d.Permanent ? FPermanents[k++].NewValue : &FSlots[FDefinedBase + i]);
  }
  for (size_t e = FMainCount; e < FEquations.size(); ++e) {
    Variables.push_back({FEquations[e].Name, svAuxiliary, FEquations[e].Text});
    FOutputs.push_back(FEquations[e].Target);
  }
  for (size_t i = 0; i < FExternDefs.size(); ++i) {
    Variables.push_back({FExternDefs[i].Name, svExternal, FExternDefs[i].Default});
    FOutputs.push_back(&FSlots[FExternBase + i]);
  }
}

// ---- evaluating --------------------------------------------------------------------------

inline void TSimPlan::RunProgram(const std::vector<TSimOp>& program, double t) const {
  const TSimOp* op = program.data();
  try {
    for (const TSimOp* const end = op + program.size(); op != end; ++op)
      Execute(*op);
  } catch (const EParserException& e) {
    RaiseAt(t, static_cast<size_t>(op->Equation), WithoutPrefix(e.what()), Overflowed(*op));
  }
}

void TSimPlan::Derivs(double t, const double* y, double* dy) {
  FSlots[0] = t;
  // any Inf or NaN makes the sum NaN; the check also keeps this loop from becoming a library call
  double check = 0;
  for (int k = 0; k < FStateCount; ++k) {
    FSlots[1 + k] = y[k];
    check += y[k] * 0.0;
  }
  for (size_t i = 0; i < FExterns.size(); ++i)
    FSlots[FExternBase + i] = FExterns[i].ValueAt(t);
  RunProgram(FProgram, t);
  for (int k = 0; k < FStateCount; ++k) {
    dy[k] = FDerivs[k];
    check += dy[k] * 0.0;
  }
  if (check != 0 || std::isnan(check))
    Diagnose(t, y);
}

void TSimPlan::EvaluateOutputs(double t) {
  RunProgram(FOutputProgram, t);
}

void TSimPlan::RaiseAt(double t, size_t equation, const std::string& why, bool unbounded) const {
  const TSimEquation& eq = FEquations[equation];
  throw ESimStop{ssFailed,
                 "At t = " + SimNumber(t) + " the equation " + eq.Name + " = " + eq.Text +
                     " fails: " + why,
                 unbounded ? sfUnbounded : sfOther};
}

void TSimPlan::Diagnose(double t, const double* y) const {
  for (int k = 0; k < FStateCount; ++k)
    if (!std::isfinite(y[k]))
      throw ESimStop{ssFailed,
                     "At t = " + SimNumber(t) + " the state variable " + FStateDefs[k].Name +
                         " is " + SimNumber(y[k]) + ": the solution grows without bound",
                     sfUnbounded};
  for (size_t i = 0; i < FMainCount; ++i)
    if (!std::isfinite(*FEquations[i].Target))
      RaiseAt(t, i, "the result is " + SimNumber(*FEquations[i].Target), false);
}

void TSimPlan::CapturePermanents() {
  for (size_t k = 0; k < FPermanents.size(); ++k)
    FPermanentCaptured[k] = *FPermanents[k].NewValue;
}

bool TSimPlan::MovePermanents() {
  for (size_t k = 0; k < FPermanents.size(); ++k)
    *FPermanents[k].Slot = FPermanentCaptured[k];
  return !FPermanents.empty();
}

double TSimPlan::OutputValue(int i, const double* y) const {
  return i < FStateCount ? y[i] : *FOutputs[static_cast<size_t>(i - FStateCount)];
}
