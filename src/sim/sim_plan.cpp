#include "sim/sim_plan.h"

#include "expr/compiled_chain.h"
#include "expr/expr_error.h"
#include "expr/matlab_parser.h"
#include "expr/routines.h"
#include "expr/text_trim.h"
#include "modelfile/compile.h"
#include "modelfile/data_block.h"
#include "modelfile/text_grid.h"
#include "sim/sim_stop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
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

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
    return false;
  return std::all_of(s.begin(), s.end(), IsWordChar);
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ')
      out += c;
  return out;
}

// The text before a "%" comment, without trailing ";".
std::string Statement(const std::string& line) {
  std::string s = TrimBlanks(line.substr(0, line.find('%')));
  while (!s.empty() && s.back() == ';')
    s = TrimBlanks(s.substr(0, s.size() - 1));
  return s;
}

// The "=" of an assignment: not part of "==", "<=", ">=" or "~=".
size_t AssignmentPos(const std::string& s) {
  for (size_t p = 0; p < s.size(); ++p) {
    if (s[p] != '=')
      continue;
    if (p + 1 < s.size() && s[p + 1] == '=') {
      ++p;
      continue;
    }
    if (p > 0 && std::string_view("<>~=").find(s[p - 1]) != std::string_view::npos)
      continue;
    return p;
  }
  return std::string::npos;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && static_cast<unsigned char>(s[p]) <= ' ')
      ++p;
    const size_t start = p;
    while (p < s.size() && static_cast<unsigned char>(s[p]) > ' ')
      ++p;
    if (p > start)
      words.push_back(s.substr(start, p - start));
  }
  return words;
}

bool ReadNumber(std::string s, double& value) {
  s = TrimBlanks(s);
  while (!s.empty() && (s.back() == ';' || s.back() == ']'))
    s.pop_back();
  if (!s.empty() && (s.front() == '[' || s.front() == '+'))
    s.erase(0, 1);
  if (s.empty())
    return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// "X(t)" means X now; the parser would read it as a function call.
std::string DropCurrentTime(const std::string& s, const std::set<std::string>& names) {
  std::string out;
  size_t p = 0;
  while (p < s.size()) {
    if (!IsWordChar(s[p]) || (p > 0 && IsWordChar(s[p - 1]))) {
      out += s[p++];
      continue;
    }
    size_t end = p;
    while (end < s.size() && IsWordChar(s[end]))
      ++end;
    const std::string word = s.substr(p, end - p);
    out += word;
    p = end;
    if (!names.count(word))
      continue;
    size_t q = p;
    const auto skip = [&] {
      while (q < s.size() && s[q] == ' ')
        ++q;
    };
    skip();
    if (q < s.size() && s[q] == '(') {
      ++q;
      skip();
      if (q < s.size() && s[q] == 't') {
        ++q;
        skip();
        if (q < s.size() && s[q] == ')')
          p = q + 1;
      }
    }
  }
  return out;
}

inline double Evaluate(TExpressionRec* first, TExpressionRec* last) {
  for (TExpressionRec* rec = first;; ++rec) {
    rec->Oper(rec);
    if (rec == last)
      return rec->Res;
  }
}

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

std::string WithoutPrefix(std::string message) {
  if (message.starts_with(MathError))
    message.erase(0, MathError.size());
  return message;
}

} // namespace

std::string SimNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

TSimPlan::TSimPlan(const TSimTexts& texts) : FParser(std::make_unique<TSimParser>()) {
  Read(texts);
  if (Error.empty())
    Build();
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
  for (const std::string& line : GetMemoStrings(texts.CommandLines))
    ReadCommandLine(line);
  ReadData(texts);
  if (Error.empty() && FStateDefs.empty())
    Fail("The model has no state variables: there is nothing to simulate");
  if (Settings.Solver.empty())
    Settings.Solver = Discrete ? "differ" : "ode45";
}

void TSimPlan::ReadModelLine(const std::string& line) {
  const std::string s = Statement(line);
  if (s.empty())
    return;
  const std::vector<std::string> words = Words(s);
  if (words[0] == "defextern" && words.size() >= 2) {
    TExternDef def{words[1], "0", ""};
    size_t n = words.size();
    while (n > 2 && words[n - 1].size() >= 2 && words[n - 1][0] == '-' &&
           std::isalpha(static_cast<unsigned char>(words[n - 1][1])))
      def.Options = words[--n] + " " + def.Options;
    if (n > 2) {
      def.Default.clear();
      for (size_t i = 2; i < n; ++i)
        def.Default += words[i] + " ";
    }
    FExternDefs.push_back(def);
    return;
  }
  if (words[0] == "defpermanent" && words.size() >= 2) {
    std::string initial;
    for (size_t i = 2; i < words.size(); ++i)
      initial += words[i] + " ";
    FDefined.push_back({words[1], "", true, TrimBlanks(initial)});
    return;
  }
  if (words[0] == "function")
    return Fail("The model defines a function of its own (" + s +
                "); the simulator cannot run externally defined functions");
  const size_t eq = AssignmentPos(s);
  if (eq == std::string::npos)
    return Fail("The simulator cannot run the model line \"" + TrimBlanks(line) + "\"");
  const std::string lhs = TrimBlanks(s.substr(0, eq)), rhs = TrimBlanks(s.substr(eq + 1));
  const std::string bare = WithoutBlanks(lhs);
  if (bare.ends_with("'")) {
    const std::string name = bare.substr(0, bare.size() - 1);
    if (!IsIdentifier(name))
      return Fail("The state variable " + name +
                  " is a vector or matrix; the simulator runs scalar state variables only");
    if (Discrete && !FStateDefs.empty())
      return Fail("The model mixes differential and difference equations");
    FStateDefs.push_back({name, rhs});
    return;
  }
  if (bare.ends_with("(t+1)")) {
    const std::string name = bare.substr(0, bare.size() - 5);
    if (!IsIdentifier(name))
      return Fail("The state variable " + name +
                  " is a vector or matrix; the simulator runs scalar state variables only");
    if (!Discrete && !FStateDefs.empty())
      return Fail("The model mixes differential and difference equations");
    Discrete = true;
    FStateDefs.push_back({name, rhs});
    return;
  }
  if (IsIdentifier(bare)) {
    const auto permanent = std::find_if(FDefined.begin(), FDefined.end(), [&](const TDefined& d) {
      return d.Permanent && d.Name == bare && d.Text.empty();
    });
    if (permanent != FDefined.end()) {
      // the equation takes the declaration's place in the order of evaluation
      TDefined def = *permanent;
      FDefined.erase(permanent);
      def.Text = rhs;
      FDefined.push_back(def);
      return;
    }
    FDefined.push_back({bare, rhs, false, ""});
    return;
  }
  if (bare.find('(') != std::string::npos)
    return Fail("The model defines " + lhs +
                ": functions of the model's own and vector or matrix variables cannot run in "
                "the simulator");
  Fail("The simulator cannot run the model line \"" + TrimBlanks(line) + "\"");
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
  if (command == "solver" && words.size() >= 2) {
    Settings.Solver = words[1];
    double a = 0, b = 0;
    const bool hasA = number(2, a), hasB = number(3, b);
    const std::string runs = TSimModel::SolverFor(words[1], false);
    const bool fixed = runs == "euler" || runs == "heun" || runs == "rk4" || runs == "back_euler";
    if (fixed && hasA && a > 0) {
      Settings.StepSize = a;
      Settings.HasStepSize = true;
    } else if (!fixed && hasA && a > 0) {
      Settings.RelTol = a;
      if (hasB && b > 0)
        Settings.AbsTol = b;
      Settings.HasTolerances = true;
    }
    return;
  }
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
    if (words[1] != "-ini") {
      const size_t open = s.find('\''), close = s.rfind('\'');
      if (open != std::string::npos && close > open)
        FDataFiles.push_back(s.substr(open + 1, close - open - 1));
    }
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
  const size_t eq = AssignmentPos(s);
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

void TSimPlan::ReadData(const TSimTexts& texts) {
  TTextGrid fromFile;
  const TTextGrid* grid = texts.Data;
  if (!grid && !FDataFiles.empty()) {
    std::filesystem::path name = FDataFiles.front();
    if (name.is_relative() && !texts.Folder.empty())
      name = std::filesystem::path(texts.Folder) / name;
    try {
      if (OpenDataFile(name, fromFile))
        grid = &fromFile;
    } catch (const std::exception&) {
    }
  }
  if (!grid)
    return;
  for (int col = 1; col < grid->ColCount(); ++col) {
    TSimSeries series{TrimBlanks(grid->Cell(col, 0)), {}, {}};
    if (series.Name.empty())
      continue;
    for (int row = 1; row < grid->RowCount(); ++row) {
      double t = 0, v = 0;
      if (ReadNumber(grid->Cell(0, row), t) && ReadNumber(grid->Cell(col, row), v) &&
          std::isfinite(v)) {
        series.Times.push_back(t);
        series.Values.push_back(v);
      }
    }
    // sorted by time, so that interpolation can search
    std::vector<size_t> order(series.Times.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return series.Times[a] < series.Times[b]; });
    TSimSeries sorted{series.Name, {}, {}};
    for (size_t i : order) {
      sorted.Times.push_back(series.Times[i]);
      sorted.Values.push_back(series.Values[i]);
    }
    Data.push_back(sorted);
  }
}

// ---- building the plan -------------------------------------------------------------------

std::unique_ptr<TCompiledChain> TSimPlan::CompileChecked(const std::string& what,
                                                         const std::string& text) {
  const std::string translated = TranslateMATLAB(text);
  if (translated.empty()) {
    Fail(what + " = " + text + ": a vector or matrix, which the simulator cannot run");
    return nullptr;
  }
  std::unique_ptr<TCompiledChain> chain;
  bool unknownNames = false;
  try {
    chain = FParser->CompileText(translated, unknownNames);
  } catch (const EParserException& e) {
    FParser->ForgetUnknownNames();
    Fail(what + " = " + text + " cannot be compiled: " + WithoutPrefix(e.what()));
    return nullptr;
  }
  if (unknownNames) {
    std::vector<std::string> functions, variables;
    FParser->GetGeneratedVars(functions, gFunction);
    FParser->GetGeneratedVars(variables, gVariable);
    FParser->ForgetUnknownNames(); // a later text must meet them anew
    if (!functions.empty()) {
      Fail(what + " = " + text + " uses the function " + functions[0] +
           ", which is not defined here (the simulator cannot run externally defined functions)");
      return nullptr;
    }
    if (!variables.empty()) {
      Fail(what + " = " + text + " uses " + variables[0] +
           ", which has no value: a missing parameter or initial value");
      return nullptr;
    }
  }
  for (int i = 0; i < chain->Count; ++i) {
    const TExpressionRec& rec = chain->Records[i];
    if (rec.Oper == FuncNotEvaluable || rec.Oper == FuncStringAsNumber) {
      Fail(what + " = " + text + " uses " + (rec.ExprWord ? rec.ExprWord->Name() : "a text") +
           ", which the simulator cannot run");
      return nullptr;
    }
  }
  return chain;
}

void TSimPlan::Build() {
  // Parameters are the value lines of names the model does not define; the later line wins.
  std::map<std::string, int> states, defined, externs;
  for (size_t i = 0; i < FStateDefs.size(); ++i)
    if (!states.emplace(FStateDefs[i].Name, static_cast<int>(i)).second)
      return Fail("The state variable " + FStateDefs[i].Name + " has two equations");
  for (size_t i = 0; i < FDefined.size(); ++i) {
    if (FDefined[i].Text.empty())
      return Fail("The permanent variable " + FDefined[i].Name + " has no equation");
    if (states.count(FDefined[i].Name) || !defined.emplace(FDefined[i].Name, i).second)
      return Fail(FDefined[i].Name + " is defined twice");
  }
  for (size_t i = 0; i < FExternDefs.size(); ++i)
    externs.emplace(FExternDefs[i].Name, static_cast<int>(i));
  std::vector<TSimParameter> parameters;
  std::map<std::string, std::string> initials;
  std::map<std::string, size_t> parameterIndex;
  std::vector<std::string> parameterValues;
  for (size_t i = 0; i < FValueLines.size(); ++i) {
    const TValueLine& v = FValueLines[i];
    if (states.count(v.Name)) {
      initials[v.Name] = v.Value;
      continue;
    }
    if (defined.count(v.Name) || externs.count(v.Name))
      continue;
    if (const auto found = parameterIndex.find(v.Name); found != parameterIndex.end()) {
      parameters[found->second] = Parameters[i];
      parameterValues[found->second] = v.Value;
      continue;
    }
    parameterIndex[v.Name] = parameters.size();
    parameters.push_back(Parameters[i]);
    parameterValues.push_back(v.Value);
  }
  Parameters = parameters;
  for (const TSimGroup& group : Groups)
    for (const std::string& name : group.Parameters)
      if (const auto found = parameterIndex.find(name); found != parameterIndex.end())
        Parameters[found->second].Group = group.Name;

  // One slot per name: t, states, defined variables, externals, parameters.
  FStateCount = static_cast<int>(FStateDefs.size());
  FDefinedBase = 1 + FStateCount;
  FExternBase = FDefinedBase + static_cast<int>(FDefined.size());
  FParamBase = FExternBase + static_cast<int>(FExternDefs.size());
  FSlotCount = FParamBase + static_cast<int>(Parameters.size());
  FSlots = std::make_unique<double[]>(FSlotCount);
  std::fill(FSlots.get(), FSlots.get() + FSlotCount, NaN);
  FParser->DefineVariable("t", &FSlots[0]);
  for (int i = 0; i < FStateCount; ++i)
    FParser->DefineVariable(FStateDefs[i].Name, &FSlots[1 + i]);
  for (size_t i = 0; i < FDefined.size(); ++i)
    FParser->DefineVariable(FDefined[i].Name, &FSlots[FDefinedBase + i]);
  for (size_t i = 0; i < FExternDefs.size(); ++i)
    FParser->DefineVariable(FExternDefs[i].Name, &FSlots[FExternBase + i]);
  for (size_t i = 0; i < Parameters.size(); ++i)
    FParser->DefineVariable(Parameters[i].Name, &FSlots[FParamBase + i]);

  // Parameter values, in the order of the lines, each able to use the ones before it. One that
  // is no number (a vector, a text) only matters when an equation uses it.
  std::map<std::string, std::string> unusable;
  for (size_t i = 0; i < Parameters.size(); ++i) {
    const std::string error = Error;
    std::unique_ptr<TCompiledChain> chain = CompileChecked(Parameters[i].Name, parameterValues[i]);
    double value = NaN;
    if (chain) {
      try {
        value = Evaluate(chain->First(), chain->Last());
      } catch (const EParserException&) {
      }
    }
    if (!std::isfinite(value)) {
      unusable[Parameters[i].Name] =
          Error.empty() || Error == error
              ? Parameters[i].Name + " = " + parameterValues[i] + " has no numeric value"
              : Error;
    }
    Error = error;
    Parameters[i].Value = value;
    FSlots[FParamBase + i] = value;
  }

  for (size_t i = 0; i < FExternDefs.size(); ++i) {
    TExternSeries series;
    series.SetOptions(FExternDefs[i].Options);
    const std::unique_ptr<TCompiledChain> chain =
        CompileChecked(FExternDefs[i].Name, TrimBlanks(FExternDefs[i].Default));
    if (!chain)
      return;
    series.Default = Evaluate(chain->First(), chain->Last());
    for (const TSimSeries& data : Data)
      if (data.Name == FExternDefs[i].Name) {
        series.Times = data.Times;
        series.Values = data.Values;
      }
    FExterns.push_back(series);
  }

  std::set<std::string> timed;
  for (const TStateDef& s : FStateDefs)
    timed.insert(s.Name);
  for (const TDefined& d : FDefined)
    timed.insert(d.Name);
  for (const TExternDef& e : FExternDefs)
    timed.insert(e.Name);

  // An equation may not use a parameter without value, nor a defined variable before its own
  // equation has run.
  const auto checkUses = [&](const TSimEquation& eq, int definedIndex) {
    for (int r = 0; r < eq.Chain->Count; ++r) {
      const TExpressionRec& rec = eq.Chain->Records[r];
      for (int a = 0; a < rec.NArgs; ++a) {
        const long slot = rec.Args[a] - FSlots.get();
        if (slot < 0 || slot >= FSlotCount)
          continue;
        if (slot >= FParamBase) {
          const std::string& name = Parameters[slot - FParamBase].Name;
          if (unusable.count(name)) {
            Fail("The equation " + eq.Name + " = " + eq.Text + " cannot run: " + unusable[name]);
            return false;
          }
        }
        const long d = slot - FDefinedBase;
        if (d >= 0 && d < static_cast<long>(FDefined.size()) && d >= definedIndex &&
            !FDefined[d].Permanent) {
          Fail("The equation " + eq.Name + " = " + eq.Text + " uses " + FDefined[d].Name +
               " before its definition");
          return false;
        }
      }
    }
    return true;
  };

  FDerivs.assign(FStateCount, 0.0);
  const auto add = [&](const std::string& name, const std::string& text, double* target,
                       int definedIndex) {
    TSimEquation eq;
    eq.Name = name;
    eq.Text = text;
    eq.Chain = CompileChecked(name, DropCurrentTime(text, timed));
    if (!eq.Chain || !checkUses(eq, definedIndex))
      return false;
    eq.First = eq.Chain->First();
    eq.Last = eq.Chain->Last();
    eq.Target = target;
    FEquations.push_back(std::move(eq));
    return true;
  };
  FPermanents.reserve(FDefined.size());
  for (size_t i = 0; i < FDefined.size(); ++i) {
    const TDefined& d = FDefined[i];
    // a permanent's slot keeps the last step's value; its equation's goes to the record
    if (!add(d.Name, d.Text, d.Permanent ? nullptr : &FSlots[FDefinedBase + i],
             d.Permanent ? std::numeric_limits<int>::max() : static_cast<int>(i)))
      return;
    if (d.Permanent) {
      TSimEquation& eq = FEquations.back();
      eq.Target = &eq.Last->Res;
      FPermanents.push_back({&FSlots[FDefinedBase + i], &eq.Last->Res});
    }
  }
  for (int i = 0; i < FStateCount; ++i) {
    const std::string lhs = FStateDefs[i].Name + (Discrete ? "(t+1)" : "'");
    if (!add(lhs, FStateDefs[i].Text, &FDerivs[i], static_cast<int>(FDefined.size())))
      return;
  }
  for (int i = 0; i < FStateCount; ++i) {
    const auto found = initials.find(FStateDefs[i].Name);
    if (found == initials.end())
      return Fail("The state variable " + FStateDefs[i].Name + " has no initial value");
    TSimEquation eq;
    eq.Name = FStateDefs[i].Name;
    eq.Text = found->second;
    eq.Chain = CompileChecked(eq.Name, eq.Text);
    if (!eq.Chain || !checkUses(eq, 0))
      return;
    eq.First = eq.Chain->First();
    eq.Last = eq.Chain->Last();
    FInitials.push_back(std::move(eq));
  }
  // permanents start from their declared values
  FPermanentCaptured.assign(FPermanents.size(), 0.0);
  for (size_t i = 0, k = 0; i < FDefined.size(); ++i) {
    if (!FDefined[i].Permanent)
      continue;
    FPermanentInitial.push_back(0.0);
    if (!FDefined[i].Initial.empty()) {
      const std::unique_ptr<TCompiledChain> chain =
          CompileChecked(FDefined[i].Name, FDefined[i].Initial);
      if (!chain)
        return;
      FPermanentInitial[k] = Evaluate(chain->First(), chain->Last());
    }
    ++k;
  }

  MakeProgram();
  for (const TStateDef& s : FStateDefs)
    Variables.push_back({s.Name, svState, s.Text});
  for (const TDefined& d : FDefined)
    Variables.push_back({d.Name, d.Permanent ? svPermanent : svAuxiliary, d.Text});
  for (size_t i = 0, k = 0; i < FDefined.size(); ++i)
    FOutputs.push_back(FDefined[i].Permanent ? FPermanents[k++].NewValue
                                             : &FSlots[FDefinedBase + i]);
  for (size_t i = 0; i < FExternDefs.size(); ++i) {
    Variables.push_back({FExternDefs[i].Name, svExternal, FExternDefs[i].Default});
    FOutputs.push_back(&FSlots[FExternBase + i]);
  }
}

// The records of all equations in one array; each equation's last record writes its target.
void TSimPlan::MakeProgram() {
  for (size_t e = 0; e < FEquations.size(); ++e) {
    const TSimEquation& eq = FEquations[e];
    for (TExpressionRec* rec = eq.First;; ++rec) {
      TSimOp op{CodeOf(*rec), static_cast<int>(e), rec, rec->Args[0], rec->Args[1], &rec->Res};
      if (op.Code == soRead && rec->NArgs == 0)
        op.Code = soCall;
      // a product's value is read only by its parent, which in post-order often comes next
      if (!FProgram.empty() && FProgram.back().Code == soMultiply &&
          FProgram.back().Equation == op.Equation && FProgram.back().Inner == nullptr &&
          (op.A == FProgram.back().Res || op.B == FProgram.back().Res) && op.A != op.B) {
        const bool productLeft = op.A == FProgram.back().Res;
        const TSimOpCode fused = FusedCode(op.Code, productLeft);
        if (fused != soCall) {
          TSimOp& inner = FProgram.back();
          op.C = productLeft ? op.B : op.A;
          op.Inner = inner.Rec;
          op.A = inner.A;
          op.B = inner.B;
          op.Code = fused;
          FProgram.pop_back();
        }
      }
      if (rec == eq.Last)
        op.Res = eq.Target;
      FProgram.push_back(op);
      if (rec == eq.Last)
        break;
    }
  }
}

// ---- evaluating --------------------------------------------------------------------------

void TSimPlan::InitialValues(std::vector<double>& y) {
  y.assign(FStateCount, 0.0);
  for (size_t k = 0; k < FPermanents.size(); ++k)
    *FPermanents[k].Slot = FPermanentInitial[k];
  for (int i = 0; i < FStateCount; ++i) {
    try {
      y[i] = Evaluate(FInitials[i].First, FInitials[i].Last);
    } catch (const EParserException& e) {
      throw ESimStop{ssFailed, "The initial value " + FInitials[i].Name + " = " +
                                   FInitials[i].Text + " fails: " + WithoutPrefix(e.what())};
    }
    if (!std::isfinite(y[i]))
      throw ESimStop{ssFailed, "The initial value " + FInitials[i].Name + " = " +
                                   FInitials[i].Text + " is not a finite number"};
    FSlots[1 + i] = y[i];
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
  const TSimOp* op = FProgram.data();
  try {
    for (const TSimOp* const end = op + FProgram.size(); op != end; ++op)
      Execute(*op);
  } catch (const EParserException& e) {
    RaiseAt(t, static_cast<size_t>(op->Equation), WithoutPrefix(e.what()));
  }
  for (int k = 0; k < FStateCount; ++k) {
    dy[k] = FDerivs[k];
    check += dy[k] * 0.0;
  }
  if (check != 0 || std::isnan(check))
    Diagnose(t, y);
}

void TSimPlan::RaiseAt(double t, size_t equation, const std::string& why) const {
  const TSimEquation& eq = FEquations[equation];
  throw ESimStop{ssFailed, "At t = " + SimNumber(t) + " the equation " + eq.Name + " = " + eq.Text +
                               " fails: " + why};
}

void TSimPlan::Diagnose(double t, const double* y) const {
  for (int k = 0; k < FStateCount; ++k)
    if (!std::isfinite(y[k]))
      throw ESimStop{ssFailed, "At t = " + SimNumber(t) + " the state variable " +
                                   FStateDefs[k].Name + " is " + SimNumber(y[k]) +
                                   ": the solution grows without bound"};
  for (size_t i = 0; i < FEquations.size(); ++i)
    if (!std::isfinite(*FEquations[i].Target))
      RaiseAt(t, i, "the result is " + SimNumber(*FEquations[i].Target));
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
  return i < FStateCount ? y[i] : *FOutputs[i - FStateCount];
}

void TSimPlan::SetParameterValue(int index, double value) {
  Parameters[index].Value = value;
  FSlots[FParamBase + index] = value;
}
