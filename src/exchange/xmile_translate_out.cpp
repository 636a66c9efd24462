// Walks the dialect's expression tree and writes each node as XMILE says it, with the brackets
// XMILE's precedence needs.
#include "exchange/xmile_translate_out.h"

#include "expr/array_syntax.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// XMILE's binding strength, loosest first.
enum TPrecedence { prOr, prAnd, prEquality, prRelation, prSum, prProduct, prSign, prPower, prAtom };

// Text already in XMILE plus the binding strength of its outermost operator; callers compare this
// strength to decide brackets, and prAtom means the text can stand as an operand without any.
struct TPiece {
  std::string Text;
  TPrecedence Precedence = prAtom;
};

// Something of the equation that XMILE has no words for.
class EUntranslatable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The reason given for any node kind or operator outside the scalar subset, so the message reads
// "XMILE has no equivalent of vectors and matrices".
const std::string kMatrices = "vectors and matrices";

std::string Bracketed(const TPiece& p, bool needed) {
  return needed ? "(" + p.Text + ")" : p.Text;
}

// An operand that is no single name, number or call stands in brackets.
std::string Operand(const TPiece& p) {
  // prSign counts as not atomic, so a negative literal or a negation used as an operand comes out
  // as "(-2)" or "(-a)".
  return Bracketed(p, p.Precedence != prAtom);
}

struct TBinarySpelling {
  TArrayOp Op;
  std::string_view Text;
  TPrecedence Precedence;
};

// Element-wise and matrix forms share one spelling because XMILE works on scalars, and the
// short-circuit forms collapse to plain AND and OR. BinaryNode searches this table in order, and
// any operator missing from it is reported as vectors and matrices.
constexpr std::array kBinary{
    TBinarySpelling{TArrayOp::Add, "+", prSum},
    TBinarySpelling{TArrayOp::Subtract, "-", prSum},
    TBinarySpelling{TArrayOp::Times, "*", prProduct},
    TBinarySpelling{TArrayOp::ElTimes, "*", prProduct},
    TBinarySpelling{TArrayOp::Divide, "/", prProduct},
    TBinarySpelling{TArrayOp::ElDivide, "/", prProduct},
    TBinarySpelling{TArrayOp::Power, "^", prPower},
    TBinarySpelling{TArrayOp::ElPower, "^", prPower},
    TBinarySpelling{TArrayOp::Less, "<", prRelation},
    TBinarySpelling{TArrayOp::LessEqual, "<=", prRelation},
    TBinarySpelling{TArrayOp::Greater, ">", prRelation},
    TBinarySpelling{TArrayOp::GreaterEqual, ">=", prRelation},
    TBinarySpelling{TArrayOp::Equal, "=", prEquality},
    TBinarySpelling{TArrayOp::NotEqual, "<>", prEquality},
    TBinarySpelling{TArrayOp::And, "AND", prAnd},
    TBinarySpelling{TArrayOp::AndThen, "AND", prAnd},
    TBinarySpelling{TArrayOp::Or, "OR", prOr},
    TBinarySpelling{TArrayOp::OrElse, "OR", prOr},
};

// Comparisons and powers are bracketed even beside their own kind: readers differ in how they
// chain them.
bool Chains(TPrecedence p) {
  return p == prSum || p == prProduct || p == prAnd || p == prOr;
}

TPiece Binary(const TPiece& left, std::string_view op, TPrecedence p, const TPiece& right) {
  // The left operand is bracketed when it binds more loosely than the operator, or equally for a
  // kind that does not chain: "a + b" under "*" gives "(a + b) * c", and "a ^ b" under "^" gives
  // "(a ^ b) ^ c", while "a - b" under "+" stays "a - b + c".
  const bool leftBrackets = left.Precedence < p || (left.Precedence == p && !Chains(p)) ||
                            (p == prPower && left.Precedence != prAtom);
  // A right operand of the same strength stood in brackets in the dialect's text, and a sign
  // after an operator reads badly.
  const bool rightBrackets = right.Precedence <= p || right.Precedence == prSign;
  // Equal strength on the right is bracketed even for chaining kinds, so "a - (b - c)" keeps its
  // meaning; a prSign operand such as NOT b under OR would otherwise be looser than nothing around
  // it and still gets "a OR (NOT b)".
  return {Bracketed(left, leftBrackets) + " " + std::string(op) + " " +
              Bracketed(right, rightBrackets),
          p};
}

// Arguments are joined by ", " without brackets because each sits in its own argument slot; the
// finished call is atomic.
TPiece Call(std::string_view function, const std::vector<TPiece>& args) {
  std::string text(function);
  text += '(';
  for (size_t i = 0; i < args.size(); ++i)
    text += (i ? ", " : "") + args[i].Text;
  return {text + ')', prAtom};
}

TPiece IfThenElse(const std::string& condition, const std::string& then, const std::string& els) {
  // The whole conditional is wrapped in brackets, so it is atomic wherever it lands and its parts
  // need no further brackets.
  return {"(IF " + condition + " THEN " + then + " ELSE " + els + ")", prAtom};
}

std::string Negated(const TPiece& p) {
  // "a + b" becomes "-(a + b)" and a plain name "a" becomes "-a".
  return "-" + Operand(p);
}

// Writes a tree recursively, each node returning a TPiece built from its children's pieces. It
// holds a reference to the caller's name lookup, which must outlive the writer. Anything XMILE
// cannot say throws EUntranslatable, which TranslateToXmile turns into a Problem.
class TWriter {
public:
  explicit TWriter(const TXmileNameOf& nameOf) : FNameOf(nameOf) {}

  TPiece Write(const TArrayNode& node) const {
    switch (node.Kind) {
    case TArrayNodeKind::Number:
      // A negative literal starts with "-" from XmileNumber, so it carries prSign: -3 as the base
      // of "^" is written "(-3) ^ 2".
      return {XmileNumber(node.Value), node.Value < 0 ? prSign : prAtom};
    case TArrayNodeKind::Name:
      return Name(node.Name);
    case TArrayNodeKind::Call:
      return CallNode(node);
    case TArrayNodeKind::Unary:
      return Unary(node);
    case TArrayNodeKind::Binary:
      return BinaryNode(node);
    case TArrayNodeKind::Text:
      throw EUntranslatable("texts");
    // Every node kind not handled above is reported as vectors and matrices.
    default:
      throw EUntranslatable(kMatrices);
    }
  }

private:
  TPiece Name(const std::string& name) const {
    // The model's own names come first, so a variable called "t" or "pi" is written under its
    // XMILE name rather than as TIME or PI.
    if (const auto own = FNameOf(name))
      return {*own, prAtom};
    if (name == "t")
      return {"TIME", prAtom};
    if (name == "pi")
      return {"PI", prAtom};
    if (name == "Inf" || name == "inf")
      return {"INF", prAtom};
    if (name == "true")
      return {"1", prAtom};
    if (name == "false")
      return {"0", prAtom};
    if (name == "eps")
      return {XmileNumber(std::ldexp(1.0, -52)), prAtom};
    if (name == "rand")
      return {"UNIFORM(0, 1)", prAtom};
    if (name == "randn")
      return {"NORMAL(0, 1)", prAtom};
    // Any other name the model does not hold is untranslatable, and the message names it.
    throw EUntranslatable(name);
  }

  TPiece CallNode(const TArrayNode& node) const {
    const std::string& f = node.Name;
    // A call on a model name is indexing or a value at some time. Only X(t) with t not a model
    // variable becomes X; X(2) and X(t - 1) throw.
    if (FNameOf(f)) {
      // X(t) is the value of X now.
      if (node.Args.size() == 1 && node.Args[0]->Kind == TArrayNodeKind::Name &&
          node.Args[0]->Name == "t" && !FNameOf("t"))
        return Name(f);
      throw EUntranslatable(kMatrices);
    }
    // Arguments are written before the function is looked up, so an untranslatable argument is
    // reported before an unknown function.
    std::vector<TPiece> args;
    for (const auto& a : node.Args)
      args.push_back(Write(*a));
    // rand() and randn() with empty brackets mean the same as the bare names; with any argument
    // they fall through and fail under their own name.
    if ((f == "rand" || f == "randn") && args.empty())
      return Name(f);
    // The renamed functions take exactly one argument; log(x, 2) skips this and, having two
    // arguments, ends as untranslatable "log".
    if (const auto plain = PlainFunction(f); plain && args.size() == 1)
      return Call(*plain, args);
    if (f == "min" || f == "max") {
      // With one argument min and max reduce a vector in the dialect, which XMILE cannot do.
      if (args.size() != 2)
        throw EUntranslatable(f + " of a vector");
      return Call(f == "min" ? "MIN" : "MAX", args);
    }
    if (f == "mod" && args.size() == 2)
      return Call("MODULO", args);
    if (f == "iif" && args.size() == 3)
      return IfThenElse(args[0].Text, args[1].Text, args[2].Text);
    if (args.size() == 1)
      if (auto rewritten = Rewritten(f, args[0]))
        return *rewritten;
    throw EUntranslatable(f);
  }

  // The functions XMILE has under another name.
  static std::optional<std::string_view> PlainFunction(const std::string& f) {
    // Searched linearly by exact, case-sensitive name. floor maps to INT, and ceil and fix below
    // are built on INT rounding down in the same way.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> names{{
        {"abs", "ABS"},
        {"exp", "EXP"},
        {"log", "LN"},
        {"ln", "LN"},
        {"log10", "LOG10"},
        {"sqrt", "SQRT"},
        {"sin", "SIN"},
        {"cos", "COS"},
        {"tan", "TAN"},
        {"asin", "ARCSIN"},
        {"acos", "ARCCOS"},
        {"atan", "ARCTAN"},
        {"floor", "INT"},
    }};
    for (const auto& [dialect, xmile] : names)
      if (f == dialect)
        return xmile;
    return std::nullopt;
  }

  // The functions of one argument that XMILE says in other words.
  static std::optional<TPiece> Rewritten(const std::string& f, const TPiece& x) {
    // a is the operand bracketed for use beside an operator; x.Text is used raw only inside a
    // call's own brackets.
    const std::string a = Operand(x);
    const std::string intOfMinus = "INT(-" + a + ")";
    // ceil(x) as -INT(-x): x = 2.3 gives -INT(-2.3) = -(-3) = 3. The result starts with a sign,
    // hence prSign.
    if (f == "ceil")
      return TPiece{"-" + intOfMinus, prSign};
    if (f == "fix")
      return IfThenElse(a + " < 0", "-" + intOfMinus, "INT(" + x.Text + ")");
    if (f == "round") // halves away from zero, as MATLAB rounds
      return IfThenElse(a + " < 0", "-INT(0.5 - " + a + ")", "INT(" + a + " + 0.5)");
    if (f == "sign")
      return IfThenElse(a + " > 0", "1", "(IF " + a + " < 0 THEN -1 ELSE 0)");
    if (f == "sinh")
      return TPiece{"(EXP(" + x.Text + ") - EXP(" + Negated(x) + ")) / 2", prProduct};
    if (f == "cosh")
      return TPiece{"(EXP(" + x.Text + ") + EXP(" + Negated(x) + ")) / 2", prProduct};
    if (f == "tanh")
      return TPiece{"(EXP(2 * " + a + ") - 1) / (EXP(2 * " + a + ") + 1)", prProduct};
    if (f == "log2")
      return TPiece{"LN(" + x.Text + ") / LN(2)", prProduct};
    if (f == "pow2")
      return TPiece{"2 ^ " + a, prPower};
    return std::nullopt;
  }

  // NOT is marked prSign like a negation; any other unary operator writes its operand unchanged.
  TPiece Unary(const TArrayNode& node) const {
    const TPiece operand = Write(*node.Args[0]);
    switch (node.Op) {
    case TArrayOp::Negate:
      // A negative literal is bracketed again: -(-3) rather than --3.
      return {Negated(operand), prSign};
    case TArrayOp::Not:
      return {"NOT " + Operand(operand), prSign};
    default:
      return operand;
    }
  }

  TPiece BinaryNode(const TArrayNode& node) const {
    const TPiece left = Write(*node.Args[0]);
    const TPiece right = Write(*node.Args[1]);
    // a\b divides b by a.
    if (node.Op == TArrayOp::LeftDivide || node.Op == TArrayOp::ElLeftDivide)
      return Binary(right, "/", prProduct, left);
    for (const TBinarySpelling& s : kBinary)
      if (s.Op == node.Op)
        return Binary(left, s.Text, s.Precedence, right);
    throw EUntranslatable(kMatrices);
  }

  const TXmileNameOf& FNameOf;
};

} // namespace

std::string XmileNumber(double value) {
  // Infinities are named since to_chars would spell them in a form XMILE does not read.
  if (std::isinf(value))
    return value > 0 ? "INF" : "-INF";
  std::array<char, 32> buffer{};
  // to_chars without a format writes the shortest text that reads back as the same double, fixed
  // or scientific, whichever is shorter: 0.1 as "0.1", 1e20 as "1e+20". 32 characters hold any
  // such text.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

TXmileEquation TranslateToXmile(const std::string& expression, const TXmileNameOf& nameOf) {
  // A parse failure and an untranslatable part both hand back the original text with a Problem;
  // any other exception propagates to the caller.
  try {
    const auto tree = ParseArrayExpression(expression);
    return {TWriter(nameOf).Write(*tree).Text, {}};
  } catch (const EArraySyntax& e) {
    return {expression, std::string("it is not one expression: ") + e.what()};
  } catch (const EUntranslatable& e) {
    return {expression, std::string("XMILE has no equivalent of ") + e.what()};
  }
}
