// Inference of an expression's unit, node by node.
#include "units/unit_inference.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// How an operator or function treats the units of its operands.
enum TOpKind : unsigned char {
  okSum,          // operands of one unit, which the result has
  okCompare,      // operands of one unit, a pure number as result
  okProduct,      // units multiply
  okQuotient,     // units divide
  okPower,        // a base raised to a dimensionless, constant exponent
  okSqrt,         // halves the exponents
  okKeep,         // the unit of the first operand
  okTranscendent, // a dimensionless operand, a dimensionless result
  okLogic,        // operands of any unit, a pure number as result
  okPureNumber,   // no operand counts, a pure number as result
  okIf,           // a condition, then two branches of one unit
  okAngle         // two operands of one unit, a dimensionless result
};

// A word missing from this table makes Apply answer unknown.
const std::unordered_map<std::string_view, TOpKind>& OpKinds() {
  static const std::unordered_map<std::string_view, TOpKind> kinds = {{"+", okSum},
                                                                      {"-", okSum},
                                                                      {"min", okSum},
                                                                      {"max", okSum},
                                                                      {"mod", okSum},
                                                                      {"rem", okSum},
                                                                      {">", okCompare},
                                                                      {">=", okCompare},
                                                                      {"<", okCompare},
                                                                      {"<=", okCompare},
                                                                      {"=", okCompare},
                                                                      {"==", okCompare},
                                                                      {"~=", okCompare},
                                                                      {"*", okProduct},
                                                                      {".*", okProduct},
                                                                      {"/", okQuotient},
                                                                      {"./", okQuotient},
                                                                      {"div", okQuotient},
                                                                      {"^", okPower},
                                                                      {".^", okPower},
                                                                      {"^@", okPower},
                                                                      {"sqrt", okSqrt},
                                                                      {"-@", okKeep},
                                                                      {"+@", okKeep},
                                                                      {"abs", okKeep},
                                                                      {"round", okKeep},
                                                                      {"floor", okKeep},
                                                                      {"ceil", okKeep},
                                                                      {"fix", okKeep},
                                                                      {"real", okKeep},
                                                                      {"transpose", okKeep},
                                                                      {"sum", okKeep},
                                                                      {"cumsum", okKeep},
                                                                      {"repmat", okKeep},
                                                                      {"symmetricmat", okKeep},
                                                                      {"sparse", okKeep},
                                                                      {"leftcells", okKeep},
                                                                      {"rightcells", okKeep},
                                                                      {"upcells", okKeep},
                                                                      {"downcells", okKeep},
                                                                      {"lag", okKeep},
                                                                      {"externlag", okKeep},
                                                                      {"exp", okTranscendent},
                                                                      {"ln", okTranscendent},
                                                                      {"log", okTranscendent},
                                                                      {"log10", okTranscendent},
                                                                      {"log2", okTranscendent},
                                                                      {"pow2", okTranscendent},
                                                                      {"sin", okTranscendent},
                                                                      {"cos", okTranscendent},
                                                                      {"tan", okTranscendent},
                                                                      {"asin", okTranscendent},
                                                                      {"acos", okTranscendent},
                                                                      {"atan", okTranscendent},
                                                                      {"sinh", okTranscendent},
                                                                      {"cosh", okTranscendent},
                                                                      {"tanh", okTranscendent},
                                                                      {"asinh", okTranscendent},
                                                                      {"acosh", okTranscendent},
                                                                      {"atanh", okTranscendent},
                                                                      {"factorial", okTranscendent},
                                                                      {"&", okLogic},
                                                                      {"|", okLogic},
                                                                      {"&&", okLogic},
                                                                      {"||", okLogic},
                                                                      {"~", okLogic},
                                                                      {"isnan", okLogic},
                                                                      {"sign", okLogic},
                                                                      {"rand", okPureNumber},
                                                                      {"randn", okPureNumber},
                                                                      {"zeros", okPureNumber},
                                                                      {"ones", okPureNumber},
                                                                      {"eye", okPureNumber},
                                                                      {"size", okPureNumber},
                                                                      {"length", okPureNumber},
                                                                      {"iif", okIf},
                                                                      {"atan2", okAngle}};
  return kinds;
}

bool IsNumber(const TUnitValue& v) {
  return v.Kind == TUnitValue::uvNumber;
}

// The value of a number operation when both operands are constants.
double Folded(std::string_view word, const std::vector<double>& x) {
  // Only unary -, + and sqrt, and binary + - * / ^ fold. Every other word gives NaN, which is
  // still a number without a unit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (x.size() == 1)
    return word == "-@" ? -x[0] : word == "+@" ? x[0] : word == "sqrt" ? std::sqrt(x[0]) : nan;
  if (x.size() != 2)
    return nan;
  if (word == "+")
    return x[0] + x[1];
  if (word == "-")
    return x[0] - x[1];
  if (word == "*" || word == ".*")
    return x[0] * x[1];
  if (word == "/" || word == "./")
    return x[0] / x[1];
  if (word == "^" || word == ".^" || word == "^@")
    return std::pow(x[0], x[1]);
  return nan;
}

} // namespace

// Replaces the free unit by its known value: Q times unit^FreeExp. Example: Q = m, free exponent
// -1, unit known as s gives m/s. Overflow gives unknown.
TUnitValue TUnitInference::Settled(TUnitValue v) const {
  if (v.Kind != TUnitValue::uvQuantity || v.Free < 0)
    return v;
  const TUnitValue& unit = FValues[static_cast<size_t>(v.Free)];
  if (!unit.IsKnown())
    return v;
  const std::optional<TQuantity> q = Combine(v.Q, unit.Q, v.FreeExp);
  return q ? TUnitValue::Known(*q) : TUnitValue{};
}

// Solves Q times u^FreeExp = target as u = (target / Q)^(1/FreeExp). Example: Q = m, FreeExp -1,
// target m/s: rest = s^-1, root -1, u = s. The solved index is recorded in FTold.
bool TUnitInference::Solve(const TUnitValue& v, const TQuantity& target) {
  const std::optional<TQuantity> rest = Combine(target, v.Q, {-1, 1});
  // A zero free exponent makes Divide fail, so nothing is solved.
  const std::optional<TRational> root = rest ? Divide({1, 1}, v.FreeExp) : std::nullopt;
  const std::optional<TQuantity> unit = root ? Power(*rest, *root) : std::nullopt;
  if (!unit)
    return false;
  FValues[static_cast<size_t>(v.Free)] = TUnitValue::Known(*unit);
  FTold.push_back(v.Free);
  return true;
}

// Numbers and unknowns fit anything. A value with a free unit fits too, whether or not Solve
// succeeds.
bool TUnitInference::Fits(TUnitValue v, const TQuantity& expected) {
  v = Settled(v);
  if (v.Kind != TUnitValue::uvQuantity)
    return true;
  if (v.Free >= 0) {
    Solve(v, expected);
    return true;
  }
  return v.Q.Dim == expected.Dim && SameScale(v.Q.Scale, expected.Scale);
}

TUnitValue TUnitInference::Same(TUnitValue a, TUnitValue b, const std::string& word,
                                std::optional<TExprIssue>& issue) {
  a = Settled(a);
  b = Settled(b);
  // What cannot be told is taken to agree: the other side is the unit.
  if (a.Kind == TUnitValue::uvUnknown)
    return b.Kind == TUnitValue::uvQuantity ? b : TUnitValue{};
  if (b.Kind == TUnitValue::uvUnknown)
    return a.Kind == TUnitValue::uvQuantity ? a : TUnitValue{};
  // Puts a number, if any, into a.
  if (IsNumber(b))
    std::swap(a, b);
  if (IsNumber(a)) {
    // Only in the weak phase does a bare number in a sum tell a free unit to be dimensionless. In
    // 1 - N/K, with N in ind and K free, N/K is ind times K^-1; solving against {} gives K = ind.
    if (FNumbersTell && b.Free >= 0 && Solve(b, {}))
      return TUnitValue::Known({});
    return b;
  }
  // Two free units cannot be solved against each other.
  if (a.Free >= 0 && b.Free >= 0)
    return {};
  if (a.Free >= 0)
    return Solve(a, b.Q) ? b : TUnitValue{};
  if (b.Free >= 0)
    return Solve(b, a.Q) ? a : TUnitValue{};
  if (!(a.Q.Dim == b.Q.Dim)) {
    issue = TExprIssue{ikDifferent, word, a.Q, b.Q};
    return {};
  }
  if (!SameScale(a.Q.Scale, b.Q.Scale)) {
    issue = TExprIssue{ikScale, word, a.Q, b.Q};
    return {};
  }
  return a;
}

TUnitValue TUnitInference::Product(TUnitValue a, TUnitValue b, int sign) {
  a = Settled(a);
  b = Settled(b);
  if (a.Kind == TUnitValue::uvUnknown || b.Kind == TUnitValue::uvUnknown)
    return {};
  // Apply folds two constants before it gets here, so only NaN numbers arrive.
  if (IsNumber(a) && IsNumber(b))
    return TUnitValue::NumberOf(std::numeric_limits<double>::quiet_NaN());
  if (IsNumber(b))
    return a;
  // A number divided by a quantity takes that quantity's reciprocal.
  if (IsNumber(a))
    return sign > 0 ? b : Raised(b, {-1, 1});
  // A value tracks a single free unit, so two different ones make the product unknown.
  if (a.Free >= 0 && b.Free >= 0 && a.Free != b.Free)
    return {};
  TUnitValue r;
  r.Kind = TUnitValue::uvQuantity;
  const std::optional<TQuantity> q = Combine(a.Q, b.Q, {sign, 1});
  if (!q)
    return {};
  r.Q = *q;
  // The free exponents add, with b's negated when dividing. A zero sum means the free unit
  // cancelled: K/K leaves only Q.
  r.Free = a.Free >= 0 ? a.Free : b.Free;
  const std::optional<TRational> e =
      Add(a.Free >= 0 ? a.FreeExp : TRational{},
          b.Free >= 0 ? TRational{b.FreeExp.Num * sign, b.FreeExp.Den} : TRational{});
  if (!e)
    return {};
  r.FreeExp = *e;
  if (r.FreeExp.IsZero())
    r.Free = -1;
  return r;
}

// Numbers and unknowns pass through unchanged; otherwise both Q and the free exponent are raised.
TUnitValue TUnitInference::Raised(TUnitValue v, TRational e) {
  if (v.Kind != TUnitValue::uvQuantity)
    return v;
  const std::optional<TQuantity> q = Power(v.Q, e);
  const std::optional<TRational> freeExp = Multiply(v.FreeExp, e);
  if (!q || !freeExp)
    return {};
  v.Q = *q;
  v.FreeExp = *freeExp;
  return v;
}

// A free unit is solved as dimensionless. A known unit with any dimension raises an ikArgument
// issue.
TUnitValue TUnitInference::Dimensionless(TUnitValue v, const std::string& word,
                                         std::optional<TExprIssue>& issue) {
  v = Settled(v);
  if (v.Kind != TUnitValue::uvQuantity)
    return v.Kind == TUnitValue::uvUnknown ? v : TUnitValue::NumberOf(v.Number);
  if (v.Free >= 0)
    return Solve(v, {}) ? TUnitValue::Known({}) : TUnitValue{};
  if (!v.Q.Dim.IsNone()) {
    issue = TExprIssue{ikArgument, word, v.Q, {}};
    return {};
  }
  return TUnitValue::Known({});
}

TUnitValue TUnitInference::PowerOf(TUnitValue base, TUnitValue exponent, const std::string& word,
                                   std::optional<TExprIssue>& issue) {
  base = Settled(base);
  exponent = Settled(exponent);
  if (exponent.Kind == TUnitValue::uvQuantity) {
    // An exponent with a unit is reported as ikExponentUnit and not as an argument issue.
    exponent = Dimensionless(exponent, word, issue);
    if (issue) {
      issue->Kind = ikExponentUnit;
      return {};
    }
  }
  if (base.Kind == TUnitValue::uvUnknown)
    return {};
  if (IsNumber(base))
    return TUnitValue::NumberOf(IsNumber(exponent) ? std::pow(base.Number, exponent.Number)
                                                   : std::numeric_limits<double>::quiet_NaN());
  // A dimensionless base stays dimensionless, whatever the exponent.
  if (base.Free < 0 && base.Q.Dim.IsNone())
    return TUnitValue::Known({});
  // Only a constant exponent that SimpleFraction accepts raises the unit: N^0.5 gives N^(1/2). A
  // parameter exponent on a base with a known unit raises ikExponentVaries.
  const std::optional<TRational> e =
      IsNumber(exponent) ? SimpleFraction(exponent.Number) : std::nullopt;
  if (e)
    return Raised(base, *e);
  if (base.Free >= 0 || exponent.Kind == TUnitValue::uvUnknown)
    return {};
  issue = TExprIssue{ikExponentVaries, word, base.Q, {}};
  return {};
}

TUnitValue TUnitInference::Apply(const TUnitNode& node, const std::vector<TUnitValue>& done,
                                 std::optional<TExprIssue>& issue) {
  std::vector<TUnitValue> args;
  std::vector<double> numbers;
  bool allNumbers = true;
  for (const int a : node.Args) {
    args.push_back(done[static_cast<size_t>(a)]);
    numbers.push_back(args.back().Number);
    allNumbers = allNumbers && IsNumber(args.back());
  }
  const auto kind = OpKinds().find(node.Word);
  // Unlisted words and operations without operands give unknown.
  if (kind == OpKinds().end() || args.empty())
    return {};
  // Constant operands fold, except for the pure-number words, whose results never come from their
  // operands.
  if (allNumbers && kind->second != okPureNumber)
    return TUnitValue::NumberOf(Folded(node.Word, numbers));
  switch (kind->second) {
  case okSum: {
    TUnitValue r = args[0];
    // Sums operands left to right and stops at the first issue.
    for (size_t i = 1; i < args.size() && !issue; ++i)
      r = Same(r, args[i], node.Word, issue);
    return r;
  }
  case okCompare:
    // With a single operand, the comparison is made against unknown, which always agrees.
    Same(args[0], args.size() > 1 ? args[1] : TUnitValue{}, node.Word, issue);
    return TUnitValue::NumberOf(std::numeric_limits<double>::quiet_NaN());
  case okProduct:
  case okQuotient:
    if (args.size() != 2)
      return {};
    return Product(args[0], args[1], kind->second == okProduct ? 1 : -1);
  case okPower:
    return args.size() == 2 ? PowerOf(args[0], args[1], node.Word, issue) : TUnitValue{};
  case okSqrt:
    return Raised(Settled(args[0]), {1, 2});
  case okKeep:
    return Settled(args[0]);
  case okTranscendent:
    return Dimensionless(args[0], node.Word, issue);
  case okLogic:
  case okPureNumber:
    return TUnitValue::NumberOf(std::numeric_limits<double>::quiet_NaN());
  case okIf:
    return args.size() == 3 ? Same(args[1], args[2], node.Word, issue) : TUnitValue{};
  case okAngle:
    if (args.size() == 2)
      Same(args[0], args[1], node.Word, issue);
    return TUnitValue::Known({});
  }
  return {};
}

// Nodes come in order, each operand before its use. The first issue stops evaluation, and the
// result is the last node, settled.
TUnitValue TUnitInference::Evaluate(const TUnitExpression& e, std::optional<TExprIssue>& issue) {
  std::vector<TUnitValue> done;
  done.reserve(e.Nodes.size());
  for (const TUnitNode& node : e.Nodes) {
    switch (node.Kind) {
    case nkNumber:
      done.push_back(TUnitValue::NumberOf(node.Value));
      break;
    case nkComponent:
      // Reads the component's current value, so units told in earlier sweeps take effect here.
      done.push_back(FValues[static_cast<size_t>(node.Component)]);
      break;
    case nkTime:
      done.push_back(FTime ? TUnitValue::Known(*FTime) : TUnitValue{});
      break;
    case nkUnknown:
      done.push_back({});
      break;
    case nkOperation:
      done.push_back(Apply(node, done, issue));
      break;
    }
    if (issue)
      return {};
  }
  return done.empty() ? TUnitValue{} : Settled(done.back());
}
