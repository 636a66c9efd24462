// Translating XMILE equations into the MATLAB dialect by recursive descent.
#include "exchange/xmile_translate_in.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// tkEnd closes every token list, so the parser can always peek one token ahead.
enum TTokenKind { tkEnd, tkNumber, tkName, tkOperator, tkLeft, tkRight, tkComma };

struct TToken {
  TTokenKind Kind = tkEnd;
  std::string Text; // a name unquoted, an operator upper-cased
  bool Quoted = false;
};

// Every translation failure is thrown as this type and turned into a Problem text by
// TranslateXmileEquation.
struct ETranslate : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bytes from 0x80 up count as name characters, so UTF-8 names pass whole; '.' and '$' may appear
// in names too.
bool IsNameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '.' || c >= 0x80;
}

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Splits an equation into tokens ending with tkEnd. Brace comments are dropped, "==" becomes "="
// and "!" becomes NOT. The unquoted words AND, OR, NOT, MOD, IF, THEN and ELSE become upper-cased
// operators, while a quoted "if" stays a name.
std::vector<TToken> Tokenize(std::string_view s) {
  std::vector<TToken> tokens;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    if (std::isspace(c)) {
      ++i;
    } else if (c == '{') { // a comment
      const size_t end = s.find('}', i);
      if (end == std::string_view::npos)
        throw ETranslate("a comment is not closed");
      i = end + 1;
    } else if (std::isdigit(c) ||
               (c == '.' && i + 1 < s.size() && std::isdigit((unsigned char)s[i + 1]))) {
      // Digits and dots are taken greedily, so "1.2.3" is one token that Primary later rejects. An
      // exponent counts only when a digit follows it, so in "2e" the "e" becomes a name.
      size_t j = i;
      while (j < s.size() && (std::isdigit((unsigned char)s[j]) || s[j] == '.'))
        ++j;
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
          ++k;
        if (k < s.size() && std::isdigit((unsigned char)s[k])) {
          j = k;
          while (j < s.size() && std::isdigit((unsigned char)s[j]))
            ++j;
        }
      }
      tokens.push_back({tkNumber, std::string(s.substr(i, j - i))});
      i = j;
    } else if (c == '"') {
      std::string name;
      size_t j = i + 1;
      // A backslash takes the next character literally, so \" keeps a quote inside the name.
      for (; j < s.size() && s[j] != '"'; ++j) {
        if (s[j] == '\\' && j + 1 < s.size())
          ++j;
        name += s[j];
      }
      if (j >= s.size())
        throw ETranslate("a quoted name is not closed");
      tokens.push_back({tkName, name, true});
      i = j + 1;
    } else if (IsNameChar(c)) {
      size_t j = i;
      while (j < s.size() && IsNameChar(s[j]))
        ++j;
      tokens.push_back({tkName, std::string(s.substr(i, j - i))});
      i = j;
    } else if (c == '(' || c == '[') {
      if (c == '[')
        throw ETranslate("arrays are not translated");
      tokens.push_back({tkLeft, "("});
      ++i;
    } else if (c == ')') {
      tokens.push_back({tkRight, ")"});
      ++i;
    } else if (c == ',') {
      tokens.push_back({tkComma, ","});
      ++i;
    } else {
      // Two-character operators come first so that "<=" is not read as "<" followed by "=".
      static const char* const ops[] = {"<>", "<=", ">=", "==", "<", ">", "=",
                                        "+",  "-",  "*",  "/",  "^", "!"};
      bool found = false;
      for (const char* op : ops) {
        const std::string_view o(op);
        if (s.substr(i, o.size()) == o) {
          tokens.push_back({tkOperator, o == "==" ? "=" : (o == "!" ? "NOT" : std::string(o))});
          i += o.size();
          found = true;
          break;
        }
      }
      if (!found)
        throw ETranslate(std::string("unexpected character '") + static_cast<char>(c) + "'");
    }
  }
  for (TToken& t : tokens)
    if (t.Kind == tkName && !t.Quoted) {
      const std::string u = Upper(t.Text);
      if (u == "AND" || u == "OR" || u == "NOT" || u == "MOD" || u == "IF" || u == "THEN" ||
          u == "ELSE") {
        t.Kind = tkOperator;
        t.Text = u;
      }
    }
  tokens.push_back({tkEnd, ""});
  return tokens;
}

// Binding strength of a MATLAB expression: a child looser than its place needs gets brackets.
enum TPrec { pOr = 1, pAnd, pCompare, pSum, pProduct, pUnary, pPower, pAtom };

struct TExpr {
  std::string Text;
  int Prec = pAtom;
};

// A child looser than least is bracketed: Wrap of "a + b" (pSum) at pProduct gives "(a + b)".
std::string Wrap(const TExpr& e, int least) {
  return e.Prec >= least ? e.Text : "(" + e.Text + ")";
}

// The right operand needs one level more, which keeps left association: a - (b - c) keeps its
// brackets, while (a - b) - c is written a - b - c.
TExpr Binary(const TExpr& a, const std::string& op, const TExpr& b, int prec) {
  return {Wrap(a, prec) + op + Wrap(b, prec + 1), prec};
}

TExpr Call(const std::string& f, const std::vector<TExpr>& args) {
  std::string s = f + "(";
  for (size_t i = 0; i < args.size(); ++i)
    s += (i ? ", " : "") + args[i].Text;
  return {s + ")", pAtom};
}

std::string Num(double v) {
  return XmileNumberText(v);
}

class TParser {
public:
  TParser(std::vector<TToken> tokens, TXmileTranslateContext& ctx)
      : FTokens(std::move(tokens)), Ctx(ctx) {}

  TExpr Whole() {
    TExpr e = Expression();
    if (Peek().Kind != tkEnd)
      throw ETranslate("unexpected \"" + Peek().Text + "\"");
    return e;
  }

private:
  const TToken& Peek() const { return FTokens[FPos]; }
  bool IsOp(const char* op) const { return Peek().Kind == tkOperator && Peek().Text == op; }
  // At tkEnd the position stays put, so repeated calls keep returning the end token.
  TToken Next() {
    TToken t = FTokens[FPos];
    if (t.Kind != tkEnd)
      ++FPos;
    return t;
  }
  void Expect(TTokenKind kind, const char* what) {
    if (Peek().Kind != kind)
      throw ETranslate(std::string("expected ") + what);
    Next();
  }

  // Guards the stack against deeply nested equations.
  struct TDepth {
    // Counts the nesting of Expression and Unary calls. The destructor also runs while an
    // exception unwinds, so the count stays right.
    explicit TDepth(int& depth) : D(depth) {
      if (++D > 500)
        throw ETranslate("the equation is nested too deeply");
    }
    ~TDepth() { --D; }
    int& D;
  };

  TExpr Expression() {
    const TDepth guard(FDepth);
    // IF c THEN a ELSE b becomes iif(c, a, b). Each part is a full expression, so an ELSE part
    // runs to the end of what encloses it.
    if (IsOp("IF")) {
      Next();
      TExpr c = Expression();
      if (!IsOp("THEN"))
        throw ETranslate("IF without THEN");
      Next();
      TExpr a = Expression();
      if (!IsOp("ELSE"))
        throw ETranslate("IF without ELSE");
      Next();
      TExpr b = Expression();
      return Call("iif", {c, a, b});
    }
    return Or();
  }
  // The binary operators from the loosest to the tightest above the products, each as XMILE
  // writes it and as the dialect does; all bind to the left.
  struct TLevel {
    std::vector<std::pair<const char*, const char*>> Ops;
    int Prec;
  };

  TExpr Or() { return Level(0); }

  // Each level parses the next tighter one for its operands, and past the table Product takes
  // over. Equality and order are separate levels of the same precedence, so "a = b < c" becomes "a
  // == (b < c)": the right side needs more than pCompare.
  TExpr Level(size_t i) {
    static const TLevel levels[] = {
        {{{"OR", " | "}}, pOr},
        {{{"AND", " & "}}, pAnd},
        {{{"=", " == "}, {"<>", " ~= "}}, pCompare},
        {{{"<", " < "}, {">", " > "}, {"<=", " <= "}, {">=", " >= "}}, pCompare},
        {{{"+", " + "}, {"-", " - "}}, pSum}};
    if (i == std::size(levels))
      return Product();
    TExpr e = Level(i + 1);
    for (;;) {
      const auto op =
          std::ranges::find_if(levels[i].Ops, [&](const auto& o) { return IsOp(o.first); });
      if (op == levels[i].Ops.end())
        return e;
      Next();
      e = Binary(e, op->second, Level(i + 1), levels[i].Prec);
    }
  }
  TExpr Product() {
    TExpr e = Unary();
    // * and / are written without spaces. MOD becomes a mod call, which is an atom.
    while (IsOp("*") || IsOp("/") || IsOp("MOD")) {
      const std::string op = Next().Text;
      TExpr b = Unary();
      e = op == "MOD" ? Call("mod", {e, b}) : Binary(e, op, b, pProduct);
    }
    return e;
  }
  TExpr Unary() {
    const TDepth guard(FDepth);
    // Unary plus is dropped. Minus and NOT bracket a looser operand, and since power binds
    // tighter, -a^2 stays "-a^2".
    if (IsOp("-") || IsOp("+") || IsOp("NOT")) {
      const std::string op = Next().Text;
      TExpr e = Unary();
      if (op == "+")
        return e;
      return {(op == "NOT" ? "~" : "-") + Wrap(e, pUnary), pUnary};
    }
    return Power();
  }
  TExpr Power() {
    TExpr e = Primary();
    while (IsOp("^")) {
      Next();
      // A signed exponent is allowed: 2^-x gives "2^(-x)". The bracket comes from Binary, because
      // pUnary is below pPower + 1.
      TExpr b = IsOp("-") || IsOp("+") ? Unary() : Primary();
      e = Binary(e, "^", b, pPower);
    }
    return e;
  }
  TExpr Primary() {
    if (IsOp("IF")) // an IF inside an expression takes the rest of it as its ELSE
      return Expression();
    const TToken t = Next();
    if (t.Kind == tkNumber) {
      double v = 0;
      // The number is only checked; its text goes out as written.
      const auto [end, ec] = std::from_chars(t.Text.data(), t.Text.data() + t.Text.size(), v);
      if (ec != std::errc() || end != t.Text.data() + t.Text.size())
        throw ETranslate("\"" + t.Text + "\" is no number");
      return {t.Text, pAtom};
    }
    if (t.Kind == tkLeft) {
      TExpr e = Expression();
      Expect(tkRight, "\")\"");
      return e;
    }
    if (t.Kind != tkName)
      throw ETranslate(t.Kind == tkEnd ? "the equation ends too early"
                                       : "unexpected \"" + t.Text + "\"");
    std::string name = t.Text;
    // A function name of several words, such as a macro's.
    while (!t.Quoted && Peek().Kind == tkName && !Peek().Quoted && FTokens[FPos + 1].Kind == tkLeft)
      name += " " + Next().Text;
    // A quoted name is never a function call.
    if (Peek().Kind == tkLeft && !t.Quoted) {
      Next();
      std::vector<TExpr> args;
      if (Peek().Kind != tkRight)
        for (;;) {
          args.push_back(Expression());
          if (Peek().Kind != tkComma)
            break;
          Next();
        }
      Expect(tkRight, "\")\"");
      return Function(name, args);
    }
    return Name(t.Text);
  }

  // TIME, PI and INF become dialect symbols. DT and the start and stop times are written as the
  // context's numbers. Any other name goes through Ctx.Symbol after NormalXmileName.
  TExpr Name(const std::string& written) {
    const std::string u = Upper(written);
    if (u == "TIME")
      return {"t", pAtom};
    if (u == "DT")
      return {Num(Ctx.Dt), pAtom};
    if (u == "STARTTIME" || u == "INITIAL_TIME")
      return {Num(Ctx.Start), pAtom};
    if (u == "STOPTIME" || u == "FINAL_TIME")
      return {Num(Ctx.Stop), pAtom};
    if (u == "PI")
      return {"pi", pAtom};
    if (u == "INF")
      return {"Inf", pAtom};
    const std::string symbol = Ctx.Symbol(NormalXmileName(written));
    if (symbol.empty())
      throw ETranslate("unknown name \"" + written + "\"");
    return {symbol, pAtom};
  }

  void Arity(const std::string& f, const std::vector<TExpr>& args, size_t least, size_t most) {
    if (args.size() < least || args.size() > most)
      throw ETranslate(f + " takes " + std::to_string(least) +
                       (most > least ? " to " + std::to_string(most) : std::string()) +
                       " argument(s)");
  }

  TExpr Function(const std::string& written, const std::vector<TExpr>& args) {
    const std::string f = Upper(written);
    static const std::map<std::string, std::string> plain = {
        {"ABS", "abs"},     {"EXP", "exp"},     {"LN", "log"},      {"LOG10", "log10"},
        {"SQRT", "sqrt"},   {"SIN", "sin"},     {"COS", "cos"},     {"TAN", "tan"},
        {"ARCSIN", "asin"}, {"ARCCOS", "acos"}, {"ARCTAN", "atan"}, {"INT", "floor"},
        {"ROUND", "round"}, {"SIGN", "sign"},   {"TANH", "tanh"},   {"SINH", "sinh"},
        {"COSH", "cosh"}};
    if (auto it = plain.find(f); it != plain.end()) {
      Arity(f, args, 1, 1);
      return Call(it->second, args);
    }
    // Example: MIN(a, b, c) starts with c, then wraps b and then a, giving min(a, min(b, c)).
    if (f == "MIN" || f == "MAX") {
      // Two arguments each, from the right: MIN(a, b, c) is min(a, min(b, c)).
      Arity(f, args, 2, 100);
      TExpr e = args.back();
      for (size_t k = args.size() - 1; k-- > 0;)
        e = Call(f == "MIN" ? "min" : "max", {args[k], e});
      return e;
    }
    if (f == "MODULO" || f == "MOD") {
      Arity(f, args, 2, 2);
      return Call("mod", args);
    }
    if (f == "PI" || f == "TIME" || f == "DT" || f == "STARTTIME" || f == "STOPTIME") {
      Arity(f, args, 0, 0);
      return Name(f);
    }
    if (f == "SAFEDIV") {
      Arity(f, args, 2, 3);
      // SAFEDIV(a, b, c) gives iif(b == 0, c, a/b), with 0 taking the place of c when only two
      // arguments are given.
      const TExpr alt = args.size() == 3 ? args[2] : TExpr{"0", pAtom};
      return Call("iif", {Binary(args[1], " == ", {"0", pAtom}, pCompare), alt,
                          Binary(args[0], "/", args[1], pProduct)});
    }
    if (f == "STEP") {
      Arity(f, args, 2, 2);
      // STEP(h, t0) is h from t0 on and 0 before.
      return Call("iif", {Binary({"t", pAtom}, " >= ", args[1], pCompare), args[0], {"0", pAtom}});
    }
    if (f == "RAMP") {
      Arity(f, args, 2, 3);
      // RAMP(s, t0, t1) is s*(min(t, t1) - t0) after t0. For RAMP(2, 5) at t = 8 it gives 2*(8 -
      // 5) = 6.
      const TExpr until =
          args.size() == 3 ? Call("min", {{"t", pAtom}, args[2]}) : TExpr{"t", pAtom};
      return Call("iif", {Binary({"t", pAtom}, " > ", args[1], pCompare),
                          Binary(args[0], "*", Binary(until, " - ", args[1], pSum), pProduct),
                          {"0", pAtom}});
    }
    if (f == "PULSE")
      return Pulse(args);
    if (f == "IF_THEN_ELSE") {
      Arity(f, args, 3, 3);
      return Call("iif", args);
    }
    if (f == "LOOKUP") {
      Arity(f, args, 2, 2);
      // The graph is looked up by the first argument's translated text after NormalXmileName, not
      // by its original spelling.
      const TXmileGraph* g = Ctx.Graph(NormalXmileName(args[0].Text));
      if (!g)
        throw ETranslate("LOOKUP of \"" + args[0].Text + "\", which has no graphical function");
      return Looked(*g, args[1]);
    }
    if (f == "SMTH1" || f == "SMTH3" || f == "SMTHN" || f == "DELAY1" || f == "DELAY3" ||
        f == "DELAYN" || f == "TREND" || f == "INIT" || f == "DELAY" || f == "FORCST") {
      // Stateful builtins are handed their translated arguments. With no Stateful callback, or an
      // empty result, the equation fails with the callback's reason or a general one.
      std::vector<std::string> texts;
      for (const TExpr& a : args)
        texts.push_back(a.Text);
      std::string problem;
      const std::string e = Ctx.Stateful ? Ctx.Stateful(f, texts, problem) : std::string();
      if (e.empty())
        throw ETranslate(problem.empty() ? f + " is not translated" : problem);
      return {e, pAtom};
    }
    // Any other call of a name that has a graphical function is a look-up with one argument.
    if (const TXmileGraph* g = Ctx.Graph(NormalXmileName(written))) {
      Arity(written, args, 1, 1);
      return Looked(*g, args[0]);
    }
    throw ETranslate("the function " + written +
                     " is not translated: it is no builtin that can be translated, nor a graphical "
                     "function of the model (macros are not translated)");
  }

  // A look-up repeats its argument once per point: nested look-ups can grow without bound.
  TExpr Looked(const TXmileGraph& g, const TExpr& x) {
    // Example: a 10-character argument on a graph of 5 points counts as 60 and passes. The result
    // is a sum, hence pSum.
    const std::string arg = Wrap(x, pAtom);
    if (arg.size() * (g.Xs.size() + 1) > 1'000'000)
      throw ETranslate("the graphical function's look-up is too long written out");
    return {GraphExpression(g, arg), pSum};
  }

  // A pulse of the volume spread over one time step, first at the given time and then every
  // interval (never again without one).
  TExpr Pulse(const std::vector<TExpr>& args) {
    Arity("PULSE", args, 1, 3);
    // Example with dt 1, first 2 and interval 3: at t = 5 the test t > 1.5 holds and mod(5 - 2 +
    // 0.5, 3) = 0.5 < 1, so the pulse fires; at t = 6 the mod is 1.5 and it does not. Dividing by
    // dt spreads the volume over that one step.
    const std::string dt = Num(Ctx.Dt);
    const std::string first = args.size() > 1 ? Wrap(args[1], pSum) : Num(Ctx.Start);
    const std::string half = Num(Ctx.Dt / 2);
    std::string when = "abs(t - " + first + ") < " + half;
    if (args.size() == 3)
      when = "t > " + first + " - " + half + " & mod(t - " + first + " + " + half + ", " +
             args[2].Text + ") < " + dt;
    return {"iif(" + when + ", " + Wrap(args[0], pProduct) + "/" + dt + ", 0)", pAtom};
  }

  std::vector<TToken> FTokens;
  size_t FPos = 0;
  int FDepth = 0;
  TXmileTranslateContext& Ctx;
};

} // namespace

std::string XmileNumberText(double value) {
  char buf[32];
  // std::to_chars without a format writes the shortest text that reads back to the same double. A
  // failure gives "0".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// Example: "  Birth  Rate_" gives "birth_rate", and "Birth\nRate" with a written backslash-n gives
// the same. Runs of blanks, underscores and escaped line breaks count as one gap, gaps at either
// end are dropped, and only ASCII letters are lower-cased.
std::string NormalXmileName(std::string_view name) {
  std::string s;
  bool gap = false;
  size_t i = 0;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  for (; i < name.size(); ++i) {
    unsigned char c = name[i];
    if (c == '\\' && i + 1 < name.size() && name[i + 1] == 'n') { // an escaped line break
      gap = true;
      ++i;
    } else if (std::isspace(c) || c == '_') {
      gap = true;
    } else {
      if (gap && !s.empty())
        s += '_';
      gap = false;
      s += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    }
  }
  return s;
}

// Starts from the first y and adds, for each segment, its slope times x clamped into the segment
// minus its left end. Below the first point every term is 0, and above the last each term is its
// full rise, so the end values hold. Flat segments add nothing and are skipped.
std::string GraphExpression(const TXmileGraph& graph, const std::string& x) {
  const auto& xs = graph.Xs;
  const auto& ys = graph.Ys;
  if (xs.empty())
    return "0";
  std::string e = Num(ys[0]);
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double dy = ys[i + 1] - ys[i];
    if (dy == 0)
      continue;
    const double dx = xs[i + 1] - xs[i];
    // Equal x values mark a jump: the whole rise is added once x passes that point.
    if (dx <= 0) {
      e += " + " + Num(dy) + "*(" + x + " > " + Num(xs[i]) + ")";
      continue;
    }
    // Example: xs {0, 10} and ys {1, 3} give "1 + 0.2*(min(max(x, 0), 10) - 0)", which is 2 at x =
    // 5 and 3 at x = 20.
    e += " + " + Num(dy / dx) + "*(min(max(" + x + ", " + Num(xs[i]) + "), " + Num(xs[i + 1]) +
         ") - " + Num(xs[i]) + ")";
  }
  return e;
}

TXmileTranslation TranslateXmileEquation(std::string_view equation, TXmileTranslateContext& ctx) {
  // Only ETranslate is turned into a Problem; other exceptions, such as those from the context's
  // callbacks, pass through.
  try {
    TParser parser(Tokenize(equation), ctx);
    return {parser.Whole().Text, ""};
  } catch (const ETranslate& e) {
    return {"", e.what()};
  }
}

// Numbers, including an exponent such as 1e5, are copied whole so that their e is never taken for
// a name. A word directly followed by "(" is kept as a function name, and every other word
// starting with a letter or underscore is replaced.
std::string ReplaceNames(const std::string& e,
                         const std::function<std::string(const std::string& name)>& replace) {
  std::string out;
  size_t i = 0;
  auto digit = [&](size_t k) {
    return k < e.size() && std::isdigit(static_cast<unsigned char>(e[k]));
  };
  while (i < e.size()) {
    const unsigned char c = e[i];
    if (digit(i) || c == '.') {
      size_t j = i;
      while (digit(j) || (j < e.size() && e[j] == '.'))
        ++j;
      if (j < e.size() && (e[j] == 'e' || e[j] == 'E')) {
        ++j;
        if (j < e.size() && (e[j] == '+' || e[j] == '-'))
          ++j;
        while (digit(j))
          ++j;
      }
      out.append(e, i, j - i);
      i = j;
    } else if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < e.size() && (std::isalnum(static_cast<unsigned char>(e[j])) || e[j] == '_'))
        ++j;
      const std::string word = e.substr(i, j - i);
      out += j < e.size() && e[j] == '(' ? word : replace(word);
      i = j;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}
