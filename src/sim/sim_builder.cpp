// Building a plan: slots, compiled equations, their checks and the programs.
#include "sim/sim_builder.h"

#include "expr/routines.h"
#include "expr/text_trim.h"
#include "modelfile/compile.h"
#include "modelfile/definition_order.h"
#include "sim/sim_evaluate.h"
#include "sim/sim_names.h"
#include "sim/sim_parser.h"
#include "sim/sim_text.h"
#include "sim/sim_value_lines.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// Slots and drawn values start as NaN, so reading a slot before any step writes it gives NaN
// rather than a number left over from earlier.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Words whose scalar routine would stand for one element of a matrix, or draw from a generator
// no seed controls: only the array engine gives them their values.
bool NeedsArrayEngine(const std::string& word) {
  // Built once on the first call and shared by later calls; the lookup is exact and
  // case-sensitive.
  static const std::set<std::string> words = {"zeros",        "ones",         "eye",    "speye",
                                              "spalloc",      "sparse",       "sprand", "sprandsym",
                                              "sprandn",      "spones",       "repmat", "setdiagon",
                                              "symmetricmat", "nestedmatrix", "rand",   "randn"};
  return words.count(word) > 0;
}

// Whether the text names such a word (before the parser folds a constant call away).
bool NamesArrayWord(const std::string& text) {
  // Splits the text into maximal runs of word characters and tests each run whole, so "eye" inside
  // "eyes" does not count; "a+zeros(3)" yields "a" and then "zeros", where it returns true.
  for (size_t p = 0; p < text.size();) {
    if (!IsWordChar(text[p])) {
      ++p;
      continue;
    }
    size_t end = p;
    while (end < text.size() && IsWordChar(text[end]))
      ++end;
    if (NeedsArrayEngine(text.substr(p, end - p)))
      return true;
    p = end;
  }
  return false;
}

} // namespace

// Refuses a text in four stages, each filling error and returning null: a translation that is
// empty or names an array word, a parse exception, names the parser had to invent, and records it
// cannot evaluate as numbers. Only the first offending name is reported, and undefined functions
// are reported before missing variables.
std::unique_ptr<TCompiledChain> TSimBuilder::Compile(const std::string& what,
                                                     const std::string& text, TSimError& error) {
  const std::string translated = TranslateMATLAB(text);
  // Both cases give Unsupported, one of the two codes for which BuildSimEngine falls back to the
  // array plan.
  if (translated.empty() || NamesArrayWord(translated)) {
    error.Code = TSimErrorCode::Unsupported;
    error.Message = what + " = " + text + ": a vector or matrix, which the simulator cannot run";
    return nullptr;
  }
  std::unique_ptr<TCompiledChain> chain;
  bool unknownNames = false;
  try {
    chain = P.FParser->CompileText(translated, unknownNames);
  } catch (const EParserException& e) {
    // Unknown names collected before the parse failed are dropped, so they do not appear in a
    // later text's GetGeneratedVars lists.
    P.FParser->ForgetUnknownNames();
    error.Code = TSimErrorCode::NotCompilable;
    error.Message = what + " = " + text + " cannot be compiled: " + WithoutPrefix(e.what());
    return nullptr;
  }
  if (unknownNames) {
    std::vector<std::string> functions, variables;
    P.FParser->GetGeneratedVars(functions, gFunction);
    P.FParser->GetGeneratedVars(variables, gVariable);
    P.FParser->ForgetUnknownNames(); // a later text must meet them anew
    if (!functions.empty()) {
      error.Code = TSimErrorCode::Unsupported;
      error.Message = what + " = " + text + " uses the function " + functions[0] +
                      ", which is not defined here (the simulator cannot run externally defined "
                      "functions)";
      return nullptr;
    }
    if (!variables.empty()) {
      error.Code = TSimErrorCode::MissingValue;
      error.Message = what + " = " + text + " uses " + variables[0] +
                      ", which has no value: a missing parameter or initial value";
      return nullptr;
    }
  }
  // A chain that compiled and bound every name is still refused when a record is FuncNotEvaluable
  // or FuncStringAsNumber; the message names the record's word, or says "a text" when the record
  // has none.
  for (int i = 0; i < chain->Count; ++i) {
    const TExpressionRec& rec = chain->Records[i];
    if (rec.Oper == FuncNotEvaluable || rec.Oper == FuncStringAsNumber) {
      error.Code = TSimErrorCode::Unsupported;
      error.Message = what + " = " + text + " uses " +
                      (rec.ExprWord ? rec.ExprWord->Name() : "a text") +
                      ", which the simulator cannot run";
      return nullptr;
    }
  }
  return chain;
}

// Records the failure through P.Fail and still returns the null chain, so callers only test the
// pointer and return false.
std::unique_ptr<TCompiledChain> TSimBuilder::CompileChecked(const std::string& what,
                                                            const std::string& text) {
  TSimError error;
  std::unique_ptr<TCompiledChain> chain = Compile(what, text, error);
  if (!chain)
    P.Fail(error.Code, error.Message);
  return chain;
}

// "X(t)" of a name the model defines means X now.
std::string TSimBuilder::WithCurrentTimeDropped(const std::string& text) const {
  // The predicate is the only test DropCurrentTime receives: a name counts as the model's own when
  // M.Declared has an entry for it, whatever the statement.
  return DropCurrentTime(text, [&](const std::string& word) { return M.Declared.count(word) > 0; });
}

// The steps run in a fixed order: value lines are sorted before slots are laid out, equations are
// built before the permanents' initial values, and outputs are listed last because they point into
// FPermanents and the drawn-flow targets.
void TSimBuilder::Build() {
  if (M.NeedsArrays)
    return P.Fail(TSimErrorCode::Unsupported,
                  "vector or matrix state variables and functions of the model's own need the "
                  "array engine");
  // BindSlots lays out one parameter slot per entry of P.Parameters, which SortSimValueLines
  // receives first.
  if (!SortValueLines())
    return;
  BindSlots();
  BuildValueSteps();
  // BuildValueSteps returns nothing, so its failure shows only in P.Error; the remaining steps
  // stop at the first false, each having already called P.Fail.
  if (!P.Error.empty() || !BuildExterns() || !BuildEquations() || !BuildPermanentInitials())
    return;
  // With 3 main equations and 2 compiled drawn flows, FProgram gets equations 0 to 2 and
  // FOutputProgram gets 3 and 4.
  AppendProgram(P.FEquations, 0, P.FMainCount, P.FProgram);
  AppendProgram(P.FEquations, P.FMainCount, P.FEquations.size(), P.FOutputProgram);
  ListOutputs();
}

bool TSimBuilder::SortValueLines() {
  TSimError error;
  if (SortSimValueLines(M, P.Parameters, *P.FParser, error))
    return true;
  P.Fail(error.Code, error.Message);
  return false;
}

// One slot per name: t, states, defined variables, externals, parameters. The names are defined
// in alphabetical order, so that each goes to the end of the parser's sorted list of words.
void TSimBuilder::BindSlots() {
  // Slot 0 is t, then the states, defined variables, externals and parameters. With 2 states, 3
  // defined, 1 external and 4 parameters: FDefinedBase 3, FExternBase 6, FParamBase 7, FSlotCount
  // 11.
  P.FStateCount = static_cast<int>(M.States.size());
  P.FDefinedBase = 1 + P.FStateCount;
  P.FExternBase = P.FDefinedBase + static_cast<int>(M.Defined.size());
  P.FParamBase = P.FExternBase + static_cast<int>(M.Externs.size());
  P.FSlotCount = P.FParamBase + static_cast<int>(P.Parameters.size());
  P.FSlots = std::make_unique<double[]>(static_cast<size_t>(P.FSlotCount));
  std::fill(P.FSlots.get(), P.FSlots.get() + P.FSlotCount, NaN);
  P.FSlotNames.reserve(static_cast<size_t>(P.FSlotCount));
  P.FSlotNames.emplace_back("t");
  for (const TSimStateDef& s : M.States)
    P.FSlotNames.push_back(s.Name);
  for (const TSimDefinedDef& d : M.Defined)
    P.FSlotNames.push_back(d.Name);
  for (const TSimExternDef& e : M.Externs)
    P.FSlotNames.push_back(e.Name);
  for (const TSimParameter& p : P.Parameters)
    P.FSlotNames.push_back(p.Name);
  // byName holds slot indices ordered by name, so the parser receives the names alphabetically
  // while each name stays bound to its own layout slot.
  std::vector<int> byName(static_cast<size_t>(P.FSlotCount));
  for (int i = 0; i < P.FSlotCount; ++i)
    byName[static_cast<size_t>(i)] = i;
  std::sort(byName.begin(), byName.end(), [&](int a, int b) {
    return P.FSlotNames[static_cast<size_t>(a)] < P.FSlotNames[static_cast<size_t>(b)];
  });
  P.FSlotIndex.reserve(static_cast<size_t>(P.FSlotCount));
  for (int i : byName) {
    P.FParser->DefineVariable(P.FSlotNames[static_cast<size_t>(i)],
                              &P.FSlots[static_cast<size_t>(i)]);
    // FSlotIndex maps each slot's address back to its index, which lets SlotOf tell slot operands
    // from intermediate results.
    P.FSlotIndex.emplace(&P.FSlots[static_cast<size_t>(i)], i);
  }
}

// The slot an operand reads, or -1 for another record's result.
int TSimBuilder::SlotOf(const double* address) const {
  // An address that is not in the index, such as another record's result, gives -1; CheckUses and
  // OrderProblem rely on this to skip those operands.
  const auto found = P.FSlotIndex.find(address);
  return found == P.FSlotIndex.end() ? -1 : found->second;
}

// Each external's default is compiled and evaluated once into series.Default. Data series with the
// same name supply its times and values, and if several match, the last one wins. FExterns follows
// M.Externs, the same order as the slots from FExternBase.
bool TSimBuilder::BuildExterns() {
  for (const TSimExternDef& def : M.Externs) {
    TExternSeries series;
    series.SetOptions(def.Options);
    const std::unique_ptr<TCompiledChain> chain = CompileChecked(def.Name, TrimBlanks(def.Default));
    if (!chain)
      return false;
    std::string why;
    if (!EvaluateGuarded(*chain, series.Default, why)) {
      P.Fail(TSimErrorCode::EvaluationFailed,
             "The default value of " + Quoted(def.Line) + " fails: " + why);
      return false;
    }
    for (const TSimSeries& data : P.Data)
      if (data.Name == def.Name) {
        series.Times = data.Times;
        series.Values = data.Values;
      }
    P.FExterns.push_back(series);
  }
  return true;
}

// The auxiliaries in file order, then the permanent variables (which read the auxiliaries of
// this step), then the state equations; the drawn flows last, outside the main program.
bool TSimBuilder::BuildEquations() {
  P.FDerivs.assign(static_cast<size_t>(P.FStateCount), 0.0);
  // Because this is the largest int, the d >= definedIndex test in CheckUses never holds for
  // permanents or state equations; they may read any auxiliary, since every auxiliary runs before
  // them.
  constexpr int notAuxiliary = std::numeric_limits<int>::max();
  // definedIndex runs parallel to P.FEquations: entry e is the position in M.Defined of equation
  // e's auxiliary.
  std::vector<int> definedIndex; // per equation: the auxiliary's place among the defined ones
  for (size_t i = 0; i < M.Defined.size(); ++i) {
    if (M.Defined[i].Permanent)
      continue;
    // An auxiliary writes straight into its own slot, at FDefinedBase plus its position in
    // M.Defined.
    if (!AddEquation(M.Defined[i].Name, M.Defined[i].Text, &P.FSlots[P.FDefinedBase + i]))
      return false;
    definedIndex.push_back(static_cast<int>(i));
  }
  P.FPermanents.reserve(M.Defined.size());
  for (size_t i = 0; i < M.Defined.size(); ++i) {
    if (!M.Defined[i].Permanent)
      continue;
    // a permanent's slot keeps the last step's value; its equation's goes to the record
    if (!AddEquation(M.Defined[i].Name, M.Defined[i].Text, nullptr))
      return false;
    // back() is this permanent's equation, just appended. Last points into the chain's records,
    // which stay in place as FEquations grows, because each equation holds its chain through a
    // unique_ptr.
    TSimEquation& eq = P.FEquations.back();
    eq.Target = &eq.Last->Res;
    P.FPermanents.push_back({&P.FSlots[P.FDefinedBase + i], &eq.Last->Res});
    definedIndex.push_back(notAuxiliary);
  }
  for (int i = 0; i < P.FStateCount; ++i) {
    // In messages a state equation is named with "(t+1)" in a discrete model and with "'" in a
    // continuous one.
    const std::string lhs = M.States[i].Name + (M.Discrete ? "(t+1)" : "'");
    if (!AddEquation(lhs, M.States[i].Text, &P.FDerivs[static_cast<size_t>(i)]))
      return false;
    definedIndex.push_back(notAuxiliary);
  }
  // Uses are checked only after every main equation has compiled, so definedIndex has an entry for
  // each of them.
  for (size_t e = 0; e < P.FEquations.size(); ++e)
    if (!CheckUses(P.FEquations[e], definedIndex[e]))
      return false;
  // FMainCount is fixed before the drawn flows are added, so they stay out of the main program and
  // out of CheckUses.
  P.FMainCount = P.FEquations.size();
  AddDrawnEquations();
  return true;
}

// On failure the plan already holds the error. A null target is allowed, and the permanents'
// caller then overwrites it.
bool TSimBuilder::AddEquation(const std::string& name, const std::string& text, double* target) {
  TSimEquation eq;
  eq.Name = name;
  eq.Text = text;
  eq.Chain = CompileChecked(name, WithCurrentTimeDropped(text));
  if (!eq.Chain)
    return false;
  eq.First = eq.Chain->First();
  eq.Last = eq.Chain->Last();
  eq.Target = target;
  P.FEquations.push_back(std::move(eq));
  return true;
}

// An equation may not use a parameter without value, nor an auxiliary before its own equation has
// run.
bool TSimBuilder::CheckUses(const TSimEquation& eq, int definedIndex) {
  // A non-empty reason from UnusableRead becomes MissingValue, quoting the whole equation.
  if (const std::string why = UnusableRead(*eq.Chain); !why.empty()) {
    P.Fail(TSimErrorCode::MissingValue,
           "The equation " + eq.Name + " = " + eq.Text + " cannot run: " + why);
    return false;
  }
  for (int r = 0; r < eq.Chain->Count; ++r) {
    const TExpressionRec& rec = eq.Chain->Records[r];
    for (int a = 0; a < rec.NArgs; ++a) {
      // d is the operand's position among the defined variables: results (-1), t and states come
      // out negative, and externals and parameters come out at or above Defined.size(). With
      // FDefinedBase 3 and 2 defined, slot 4 gives 1 and slot 5 gives 2, which is out of range.
      const int d = SlotOf(rec.Args[a]) - P.FDefinedBase;
      // An auxiliary may read only the auxiliaries before it: with definedIndex 2, reading
      // position 2 (itself) or 4 fails, while reading 0 passes. Permanents are exempt because
      // their slots hold the last step's value.
      if (d >= 0 && d < static_cast<int>(M.Defined.size()) && d >= definedIndex &&
          !M.Defined[static_cast<size_t>(d)].Permanent) {
        const TSimError problem =
            OrderProblem(static_cast<size_t>(definedIndex), static_cast<size_t>(d));
        P.Fail(problem.Code, problem.Message);
        return false;
      }
    }
  }
  return true;
}

// Why the auxiliary at reader cannot use the one at used: the two read each other in a circle,
// or the line of the second comes too late.
TSimError TSimBuilder::OrderProblem(size_t reader, size_t used) const {
  // Rebuilds each auxiliary's reads from its compiled chain as slot names (t, states, parameters
  // included) and passes them to OrderDefinitions; a cycle is reported in preference to the plain
  // Order message.
  std::vector<TDefinition> definitions;
  // This matches because BuildEquations appended the non-permanent auxiliaries first, in M.Defined
  // order, so the e-th of them owns P.FEquations[e].
  size_t e = 0; // the auxiliaries' equations come first, in their order
  for (const TSimDefinedDef& d : M.Defined) {
    if (d.Permanent)
      continue;
    TDefinition& definition = definitions.emplace_back(TDefinition{d.Name, {}});
    const TCompiledChain& chain = *P.FEquations[e++].Chain;
    for (int r = 0; r < chain.Count; ++r)
      for (int a = 0; a < chain.Records[r].NArgs; ++a)
        if (const int slot = SlotOf(chain.Records[r].Args[a]); slot >= 0)
          definition.Reads.push_back(P.FSlotNames[static_cast<size_t>(slot)]);
  }
  const std::vector<std::string> cycle = OrderDefinitions(definitions).Cycle;
  if (!cycle.empty()) {
    std::string names;
    for (const std::string& name : cycle)
      names += (names.empty() ? "" : ", ") + name;
    return {TSimErrorCode::Cycle,
            "The auxiliary variables " + names +
                " depend on each other in a cycle: none of them can be computed first"};
  }
  const TSimDefinedDef& r = M.Defined[reader];
  return {TSimErrorCode::Order, "The equation " + r.Name + " = " + r.Text + " uses " +
                                    M.Defined[used].Name + " before its definition"};
}

// A drawn flow that cannot be evaluated has no column; the equations are what runs.
void TSimBuilder::AddDrawnEquations() {
  // FDrawnValues keeps one NaN entry per flow, even for flows that are skipped, and it is sized
  // before any Target points into it.
  P.FDrawnValues.assign(M.DrawnFlows.size(), NaN);
  for (size_t i = 0; i < M.DrawnFlows.size(); ++i) {
    const TSimDrawnFlow& flow = M.DrawnFlows[i];
    TSimError error;
    TSimEquation eq;
    // Compile is called instead of CompileChecked, and a read failure is dropped too, so a flow's
    // problem never becomes the plan's error; that flow just gets no equation.
    eq.Chain = Compile(flow.Name, WithCurrentTimeDropped(flow.Expression), error);
    if (!eq.Chain)
      continue;
    if (!UnusableRead(*eq.Chain).empty())
      continue;
    eq.Name = flow.Name;
    eq.Text = flow.Expression;
    eq.First = eq.Chain->First();
    eq.Last = eq.Chain->Last();
    eq.Target = &P.FDrawnValues[i];
    P.FEquations.push_back(std::move(eq));
  }
}

// Permanents start from their declared values.
bool TSimBuilder::BuildPermanentInitials() {
  // FPermanentInitial gets one entry per permanent, in M.Defined order, the same order
  // BuildEquations filled FPermanents; a permanent without initial text starts at 0.
  P.FPermanentCaptured.assign(P.FPermanents.size(), 0.0);
  for (const TSimDefinedDef& d : M.Defined) {
    if (!d.Permanent)
      continue;
    P.FPermanentInitial.push_back(0.0);
    if (d.Initial.empty())
      continue;
    // The initial text is compiled as written, without WithCurrentTimeDropped or TrimBlanks.
    const std::unique_ptr<TCompiledChain> chain = CompileChecked(d.Name, d.Initial);
    if (!chain)
      return false;
    std::string why;
    if (!EvaluateGuarded(*chain, P.FPermanentInitial.back(), why)) {
      P.Fail(TSimErrorCode::EvaluationFailed,
             "The initial value of " + Quoted("defpermanent " + d.Name + " " + d.Initial) +
                 " fails: " + why);
      return false;
    }
  }
  return true;
}

// FOutputs gets no entry for the states, so it runs parallel to Variables only from the first
// defined variable onward.
void TSimBuilder::ListOutputs() {
  for (const TSimStateDef& s : M.States)
    P.Variables.push_back({s.Name, svState, s.Text});
  for (size_t i = 0, k = 0; i < M.Defined.size(); ++i) {
    const TSimDefinedDef& d = M.Defined[i];
    P.Variables.push_back({d.Name, d.Permanent ? svPermanent : svAuxiliary, d.Text});
    // k walks FPermanents in the order BuildEquations filled it, so a permanent's column shows its
    // equation's new value and an auxiliary's column shows its slot.
    P.FOutputs.push_back(d.Permanent ? P.FPermanents[k++].NewValue : &P.FSlots[P.FDefinedBase + i]);
  }
  // Only drawn flows that compiled have equations past FMainCount, so a skipped flow gets no
  // column.
  for (size_t e = P.FMainCount; e < P.FEquations.size(); ++e) {
    P.Variables.push_back({P.FEquations[e].Name, svAuxiliary, P.FEquations[e].Text});
    P.FOutputs.push_back(P.FEquations[e].Target);
  }
  for (size_t i = 0; i < M.Externs.size(); ++i) {
    P.Variables.push_back({M.Externs[i].Name, svExternal, M.Externs[i].Default});
    P.FOutputs.push_back(&P.FSlots[P.FExternBase + i]);
  }
}
