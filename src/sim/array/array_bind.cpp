// Binding names: variables, constants, routines, array functions, the model's own functions and
// the words with a state of their own.
#include "sim/array/array_bind.h"

#include "expr/parser.h"
#include "expr/routines.h"
#include "sim/array/array_user_function.h"
#include "sim/array/array_words.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The toolbox words whose description fixes no meaning the simulator could give them.
const std::set<std::string>& WordsWithoutMeaning() {
  // Built once on the first call. BindWord consults this set only after the model's functions, the
  // words with a state of their own and the array functions have been tried, so a name listed here
  // that one of those also defines still binds.
  static const std::set<std::string> words = {
      "neighborcells", "rednoise", "dwiener", "boxcartrain", "boxcarinflow", "parlookup",
      "nestedmatrix",  "sprand",   "sprandn", "sprandsym",   "solver",       "defpermanent"};
  return words;
}

// The words that run with a meaning skizza gives them; a run lists those it used.
const std::set<std::string>& WordsWithSkizzasMeaning() {
  // BindWord records a name from this set in FNoted before checking its arguments. A name is
  // therefore noted even when its call then fails to bind, but not when a model function of that
  // name takes it first.
  static const std::set<std::string> words = {"rand",      "randn",     "drawuniform", "lag",
                                              "externlag", "leftcells", "rightcells",  "upcells",
                                              "downcells", "setdiagon", "symmetricmat"};
  return words;
}

// Only BindName consults this table, and only after the scope's variables, so a variable named pi
// or eps hides the constant. The lookup is case-sensitive: NaN, nan and NAN match, but Nan does
// not.
bool Constant(const std::string& name, double& value) {
  static const std::map<std::string, double> constants = {
      {"pi", 3.14159265358979323846},
      {"NAN", std::numeric_limits<double>::quiet_NaN()},
      {"NaN", std::numeric_limits<double>::quiet_NaN()},
      {"nan", std::numeric_limits<double>::quiet_NaN()},
      {"Inf", std::numeric_limits<double>::infinity()},
      {"inf", std::numeric_limits<double>::infinity()},
      {"eps", std::numeric_limits<double>::epsilon()},
      {"true", 1},
      {"false", 0}};
  const auto found = constants.find(name);
  if (found == constants.end())
    return false;
  value = found->second;
  return true;
}

// The dialect's operator word of each operator.
const char* OperatorWord(TArrayOp op) {
  // Element and matrix forms share one word, so both look up the same dialect routine; BindBinary
  // tells them apart by the node it builds. Plus maps to "+@", but BindUnary returns its operand
  // without looking that word up.
  switch (op) {
  case TArrayOp::Add:
    return "+";
  case TArrayOp::Subtract:
    return "-";
  case TArrayOp::Times:
  case TArrayOp::ElTimes:
    return "*";
  case TArrayOp::Divide:
  case TArrayOp::ElDivide:
  case TArrayOp::LeftDivide:
  case TArrayOp::ElLeftDivide:
    return "/";
  case TArrayOp::Power:
  case TArrayOp::ElPower:
    return "^";
  case TArrayOp::Less:
    return "<";
  case TArrayOp::LessEqual:
    return "<=";
  case TArrayOp::Greater:
    return ">";
  case TArrayOp::GreaterEqual:
    return ">=";
  case TArrayOp::Equal:
    return "==";
  case TArrayOp::NotEqual:
    return "~=";
  case TArrayOp::And:
    return "&";
  case TArrayOp::Or:
    return "|";
  case TArrayOp::AndThen:
    return "&&";
  case TArrayOp::OrElse:
    return "||";
  case TArrayOp::Negate:
    return "-@";
  case TArrayOp::Plus:
    return "+@";
  case TArrayOp::Not:
    return "~";
  }
  return "";
}

// Only element-wise +, -, .* and ./ get a fast operation. Every other operator reaching
// MakeElementWise is passed None.
TFastOp FastOf(TArrayOp op) {
  switch (op) {
  case TArrayOp::Add:
    return TFastOp::Add;
  case TArrayOp::Subtract:
    return TFastOp::Subtract;
  case TArrayOp::ElTimes:
    return TFastOp::Multiply;
  case TArrayOp::ElDivide:
    return TFastOp::Divide;
  default:
    return TFastOp::None;
  }
}

} // namespace

// Every word's name enters FWords, but only functions whose routine is neither of the two
// placeholders become routines. A word can therefore be known without a routine, which BindWord
// uses to report a wrong argument count. The multimap keeps one entry per arity under the same
// name.
TArrayDialect::TArrayDialect(const TCustomExpressionParser& parser) {
  for (TExprWord* word : parser.Words()) {
    FWords.insert(word->Name());
    if (word->IsFunction() && word->DoubleFunc() && word->DoubleFunc() != FuncNotEvaluable &&
        word->DoubleFunc() != FuncStringAsNumber)
      FRoutines.emplace(word->Name(), TRoutine{word->DoubleFunc(), word->NFunctionArg()});
  }
}

// Scans the entries of that name for an exact operand count, so a word with one- and two-argument
// forms resolves by arity. A count with no entry gives null even when the name is known.
const TArrayDialect::TRoutine* TArrayDialect::Find(const std::string& name, int args) const {
  const auto [first, last] = FRoutines.equal_range(name);
  for (auto i = first; i != last; ++i)
    if (i->second.Args == args)
      return &i->second;
  return nullptr;
}

bool TArrayDialect::Knows(const std::string& name) const {
  return FWords.count(name) > 0;
}

TArrayBinder::TArrayBinder(const TArrayDialect& dialect, TArrayRuntime& runtime,
                           const std::vector<TArrayFunctionDef>& functions)
    : FDialect(dialect), FRuntime(runtime), FFunctions(functions) {}

TArrayBinder::~TArrayBinder() = default;

// Throws instead of returning null, so an operator the dialect lacks stops binding with that
// operator's word in the message.
TDoubleFunc TArrayBinder::Routine(const std::string& name, int args) const {
  const TArrayDialect::TRoutine* routine = FDialect.Find(name, args);
  if (!routine)
    throw EArrayError("the dialect has no routine for " + name);
  return routine->Func;
}

// Recursively builds an owned tree of evaluation nodes, one per syntax node, and throws
// EArrayError at the first node it cannot bind.
PArrayEval TArrayBinder::Bind(const TArrayNode& node, const TArrayScope& scope) {
  switch (node.Kind) {
  case TArrayNodeKind::Number:
    return MakeConstant(TArray::Scalar(node.Value));
  case TArrayNodeKind::Name:
    return BindName(node, scope);
  case TArrayNodeKind::Call:
    return BindCall(node, scope);
  case TArrayNodeKind::Colon:
    // A colon as an index never reaches here, because BindIndex handles it before calling Bind.
    throw EArrayError("\":\" stands alone only as an index");
  case TArrayNodeKind::End:
    // FEnds is filled only while BindIndex binds an index, so "end" anywhere else is rejected.
    if (FEnds.empty())
      throw EArrayError("\"end\" stands only inside an index");
    // The innermost context wins: in X(Y(end)) the end counts Y.
    return MakeEnd(FEnds.back().Variable, FEnds.back().Dim, FEnds.back().Count);
  case TArrayNodeKind::Text:
    throw EArrayError("the text '" + node.Name + "' has no value here");
  case TArrayNodeKind::Unary:
    return BindUnary(node, scope);
  case TArrayNodeKind::Binary:
    return BindBinary(node, scope);
  case TArrayNodeKind::Range:
    // A range has two nodes (a:b) or three (a:s:b); the middle one is the step and the last is
    // always the end.
    return MakeRange(Bind(*node.Args[0], scope),
                     node.Args.size() == 3 ? Bind(*node.Args[1], scope) : nullptr,
                     Bind(*node.Args.back(), scope));
  case TArrayNodeKind::Matrix: {
    // A matrix literal keeps its rows apart so that Concatenate can join each row side by side and
    // then stack the rows.
    std::vector<std::vector<PArrayEval>> rows;
    for (const auto& row : node.Rows) {
      std::vector<PArrayEval>& bound = rows.emplace_back();
      for (const auto& element : row)
        bound.push_back(Bind(*element, scope));
    }
    return MakeConcatenate(std::move(rows));
  }
  case TArrayNodeKind::Transpose:
    return MakeTranspose(Bind(*node.Args[0], scope));
  }
  throw EArrayError("an expression the simulator does not know");
}

// Resolution order: a variable in scope, then a constant, then a word called with no arguments
// (such as rand).
PArrayEval TArrayBinder::BindName(const TArrayNode& node, const TArrayScope& scope) {
  if (PArrayEval read = scope.Read(node.Name))
    return read;
  double value = 0;
  if (Constant(node.Name, value))
    return MakeConstant(TArray::Scalar(value));
  bool found = false;
  PArrayEval word = BindWord(node, scope, found);
  if (found)
    return word;
  throw EArrayError("unknown name " + node.Name);
}

// A variable takes precedence over any function of the same name, so X(2) indexes X whenever X is
// a variable here.
PArrayEval TArrayBinder::BindCall(const TArrayNode& node, const TArrayScope& scope) {
  if (const TArray* variable = scope.Variable(node.Name))
    return BindIndex(node, variable, scope);
  bool found = false;
  PArrayEval word = BindWord(node, scope, found);
  if (found)
    return word;
  throw EArrayError("it uses the function " + node.Name +
                    ", which neither the dialect nor the model defines (externally defined "
                    "functions run only in the toolbox)");
}

PArrayEval TArrayBinder::BindIndex(const TArrayNode& node, const TArray* variable,
                                   const TArrayScope& scope) {
  // Zero, one or two indices are accepted; more are rejected.
  const int count = static_cast<int>(node.Args.size());
  if (count == 0) // X() is X
    return scope.Read(node.Name);
  if (count > 2)
    throw EArrayError(node.Name + " is indexed in " + std::to_string(count) +
                      " dimensions; the simulator has two");
  // A single a:b index without a step goes to the range-index node. Its "end" context has count 1,
  // so end means the element count: for a 1×5 X, X(2:end) binds end to 5.
  if (const TArrayNode& index = *node.Args[0];
      count == 1 && index.Kind == TArrayNodeKind::Range && index.Args.size() == 2) {
    FEnds.push_back({variable, 0, 1});
    PArrayEval first = Bind(*index.Args[0], scope);
    PArrayEval last = Bind(*index.Args[1], scope);
    FEnds.pop_back();
    return MakeRangeIndex(variable, std::move(first), std::move(last));
  }
  std::vector<PArrayEval> indices;
  for (int d = 0; d < count; ++d) {
    const TArrayNode& index = *node.Args[static_cast<size_t>(d)];
    // A colon becomes a null index, which TIndexNode passes on as "all of this dimension".
    if (index.Kind == TArrayNodeKind::Colon) {
      indices.push_back(nullptr);
      continue;
    }
    // One context per dimension, so in X(end, 1) the end gets dim 0 of count 2 and reads the rows.
    FEnds.push_back({variable, d, count});
    indices.push_back(Bind(index, scope));
    FEnds.pop_back();
  }
  return MakeIndex(variable, std::move(indices));
}

std::vector<PArrayEval> TArrayBinder::BindArgs(const TArrayNode& node, const TArrayScope& scope) {
  std::vector<PArrayEval> args;
  for (const auto& arg : node.Args)
    args.push_back(Bind(*arg, scope));
  return args;
}

// Unary plus returns its operand's node unchanged; negate and not use the dialect's one-operand
// routine for "-@" or "~".
PArrayEval TArrayBinder::BindUnary(const TArrayNode& node, const TArrayScope& scope) {
  PArrayEval a = Bind(*node.Args[0], scope);
  if (node.Op == TArrayOp::Plus)
    return a;
  return MakeElementWise(Routine(OperatorWord(node.Op), 1), std::move(a));
}

PArrayEval TArrayBinder::BindBinary(const TArrayNode& node, const TArrayScope& scope) {
  PArrayEval a = Bind(*node.Args[0], scope);
  PArrayEval b = Bind(*node.Args[1], scope);
  const TArrayOp op = node.Op;
  // && and || are handled before the routine lookup, so they need no dialect routine.
  if (op == TArrayOp::AndThen || op == TArrayOp::OrElse)
    return MakeShortCircuit(op == TArrayOp::AndThen, std::move(a), std::move(b));
  const TDoubleFunc routine = Routine(OperatorWord(op), 2);
  switch (op) {
  case TArrayOp::Times:
    return MakeMatrixOp(TMatrixOp::Product, routine, std::move(a), std::move(b));
  case TArrayOp::Divide:
    return MakeMatrixOp(TMatrixOp::RightDivide, routine, std::move(a), std::move(b));
  case TArrayOp::LeftDivide:
    return MakeMatrixOp(TMatrixOp::LeftDivide, routine, std::move(a), std::move(b));
  case TArrayOp::Power:
    return MakeMatrixOp(TMatrixOp::Power, routine, std::move(a), std::move(b));
  // The operands are swapped and the fast Divide applied: 6.\3 becomes 3./6.
  case TArrayOp::ElLeftDivide: // a.\b is b./a
    return MakeElementWise(routine, TFastOp::Divide, std::move(b), std::move(a));
  default:
    return MakeElementWise(routine, FastOf(op), std::move(a), std::move(b));
  }
}

// A word called with the node's arguments: the model's own functions first, then the words with
// a state of their own, the array functions and the dialect's routines element by element.
PArrayEval TArrayBinder::BindWord(const TArrayNode& node, const TArrayScope& scope, bool& found) {
  // Set up front and cleared only on the final fall-through, so every branch that returns a node
  // or throws leaves it true.
  found = true;
  const std::string& name = node.Name;
  const int count = static_cast<int>(node.Args.size());
  // The model's functions come first, so one named like a built-in hides it and is not noted.
  const auto def = std::find_if(FFunctions.begin(), FFunctions.end(),
                                [&](const TArrayFunctionDef& f) { return f.Name == name; });
  if (def != FFunctions.end())
    return BindUserCall(*def, node, scope);
  if (WordsWithSkizzasMeaning().count(name))
    FNoted.insert(name);
  if (name == "rand" || name == "randn") {
    if (count > 2)
      throw EArrayError(name + " takes at most two sizes");
    FUsesRandom = true;
    return MakeRandom(name == "rand" ? TRandomKind::Uniform : TRandomKind::Normal, FRuntime,
                      BindArgs(node, scope));
  }
  if (name == "drawuniform") {
    if (count < 2 || count > 3)
      throw EArrayError("drawuniform takes a lower and an upper bound and a number of draws");
    FUsesRandom = true;
    return MakeRandom(TRandomKind::UniformBetween, FRuntime, BindArgs(node, scope));
  }
  // The first argument must be a bare name, because it names the variable rather than an
  // expression to evaluate.
  if (name == "lag" || name == "externlag") {
    if (count != 2 || node.Args[0]->Kind != TArrayNodeKind::Name)
      throw EArrayError(name + " takes the name of a" +
                        (name == "lag" ? std::string(" state") : std::string("n external")) +
                        " variable and a delay: " + name + "(x, T)");
    // Without a time there is no place for a lag, so this is checked before the external or state
    // variable is looked up.
    const TArray* time = scope.Time();
    if (!time)
      throw EArrayError(name + " can only be used in the model's equations");
    const std::string& of = node.Args[0]->Name;
    if (name == "externlag") {
      const TExternSeries* series = scope.Extern(of);
      if (!series)
        throw EArrayError("externlag takes an external variable; " + of + " is none");
      return MakeExternLag(*series, time, Bind(*node.Args[1], scope));
    }
    const TArray* state = nullptr;
    int history = -1;
    std::string why;
    if (!scope.Lagged(of, state, history, why))
      throw EArrayError(why);
    return MakeLag(FRuntime, history, state, time, Bind(*node.Args[1], scope));
  }
  // All three arguments are bound; TChooseNode decides at each evaluation which of them it
  // evaluates.
  if (name == "iif") {
    if (count != 3)
      throw EArrayError("iif takes three arguments: iif(condition, then, else)");
    std::vector<PArrayEval> args = BindArgs(node, scope);
    return MakeChoose(std::move(args[0]), std::move(args[1]), std::move(args[2]));
  }
  // The message gives a range when the bounds differ ("takes 1 to 3 arguments, not 4") and a
  // single count when they are equal.
  if (const TArrayFunctionInfo* f = FindArrayFunction(name)) {
    if (count < f->MinArgs || count > f->MaxArgs)
      throw EArrayError(name + " takes " + std::to_string(f->MinArgs) +
                        (f->MaxArgs > f->MinArgs ? " to " + std::to_string(f->MaxArgs) : "") +
                        " arguments, not " + std::to_string(count));
    return MakeFunctionCall(*f, BindArgs(node, scope));
  }
  // Checked after the array functions, so a word from this set that is also an array function
  // binds as that function.
  if (WordsWithoutMeaning().count(name))
    throw EArrayError(name + " has no meaning in skizza's simulator: its description does not fix "
                             "one, so a model using it runs only in the toolbox");
  // A dialect routine is applied element-wise only with one or two arguments. A routine found for
  // another count skips this branch.
  if (const TArrayDialect::TRoutine* routine = FDialect.Find(name, count);
      routine && (count == 1 || count == 2)) {
    std::vector<PArrayEval> args = BindArgs(node, scope);
    if (count == 1)
      return MakeElementWise(routine->Func, std::move(args[0]));
    return MakeElementWise(routine->Func, TFastOp::None, std::move(args[0]), std::move(args[1]));
  }
  // The name is known but has no routine for this count, so the first count from 0 to 3 that does
  // have one is reported. For example, a one-argument word called with two gives "takes 1
  // argument, not 2".
  if (FDialect.Knows(name) && !FDialect.Find(name, count)) {
    for (int n = 0; n <= 3; ++n)
      if (FDialect.Find(name, n))
        throw EArrayError(name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
                          ", not " + std::to_string(count));
  }
  // The caller throws its own message for an unbound name or call.
  found = false;
  return nullptr;
}

PArrayEval TArrayBinder::BindUserCall(const TArrayFunctionDef& def, const TArrayNode& node,
                                      const TArrayScope& scope) {
  // FCalling holds the functions currently being bound, so both direct and indirect recursion (A
  // calls B, which calls A) are caught.
  if (std::find(FCalling.begin(), FCalling.end(), def.Name) != FCalling.end())
    throw EArrayError("the function " + def.Name + " calls itself, which the simulator cannot run");
  // Passing fewer arguments than inputs is allowed; passing more is rejected.
  if (node.Args.size() > def.Inputs.size())
    throw EArrayError("the function " + def.Name + " takes " + std::to_string(def.Inputs.size()) +
                      " arguments, not " + std::to_string(node.Args.size()));
  // Arguments are bound in the caller's scope and with the caller's end contexts, before the
  // body's binding changes them.
  std::vector<PArrayEval> args = BindArgs(node, scope);
  // Each call site gets a fresh body bound by this binder. FBodies owns it for the binder's
  // lifetime, and the call node is given that owned body.
  auto body = std::make_unique<TArrayFunctionBody>(def);
  FCalling.push_back(def.Name);
  // The caller's index contexts are set aside and cleared, so an end in the body cannot refer to
  // the caller's variable; they are restored afterwards.
  const std::vector<TEndContext> outerEnds = std::move(FEnds);
  FEnds.clear();
  body->Bind(*this);
  FEnds = outerEnds;
  FCalling.pop_back();
  FBodies.push_back(std::move(body));
  return MakeUserCall(*FBodies.back(), std::move(args));
}
