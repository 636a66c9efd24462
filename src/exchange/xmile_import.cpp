// Reading XMILE models into a document: symbols, translated equations, the drawing, the commands.
#include "exchange/xmile.h"
#include "exchange/xmile_import_layout.h"
#include "exchange/xmile_read_xml.h"
#include "exchange/xmile_translate_in.h"

#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_settings.h"
#include "scheme/components/components.h"
#include "scheme/components/symbol_rules.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Files above 50 MiB are refused by ImportXmileFile before any byte is read.
constexpr std::uintmax_t MaxXmileFileBytes = 50u * 1024u * 1024u;

// A valid symbol for the name: letters, digits and underscores, led by a letter.
std::string SymbolFor(const std::string& name) {
  // Keeps ASCII letters and digits and turns each run of other characters into one underscore,
  // dropping any that would lead. For example, "2 Birth rate" gives "2_Birth_rate", which becomes
  // "X2_Birth_rate" because it starts with a digit. An empty name, or one with no ASCII letters or
  // digits, gives "X".
  std::string s;
  for (unsigned char c : name) {
    // The c < 0x80 test keeps out bytes of multibyte characters, which isalnum might accept under
    // some locales.
    if (std::isalnum(c) && c < 0x80)
      s += static_cast<char>(c);
    else if (!s.empty() && s.back() != '_')
      s += '_';
  }
  // A trailing run of other characters, as in "Rate (%)", would leave an underscore at the end, so
  // it is trimmed.
  while (!s.empty() && s.back() == '_')
    s.pop_back();
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
    s = "X" + s;
  return s;
}

// Names the dialect gives a meaning of its own.
bool IsDialectWord(const std::string& s) {
  // The set is built once. Lookup is exact and case-sensitive, so "Max" is not a dialect word but
  // "max" is.
  static const std::set<std::string> words = {
      "t",    "pi",      "i",     "j",      "e",       "eps",       "Inf",       "inf",
      "NaN",  "nan",     "end",   "if",     "else",    "for",       "while",     "function",
      "iif",  "abs",     "sqrt",  "exp",    "log",     "ln",        "log10",     "log2",
      "sin",  "cos",     "tan",   "asin",   "acos",    "atan",      "atan2",     "sinh",
      "cosh", "tanh",    "asinh", "acosh",  "atanh",   "min",       "max",       "floor",
      "ceil", "round",   "fix",   "mod",    "rem",     "sign",      "sum",       "prod",
      "mean", "zeros",   "ones",  "eye",    "rand",    "randn",     "factorial", "div",
      "lag",  "real",    "pow2",  "cumsum", "cumprod", "transpose", "repmat",    "sparse",
      "step", "interp1", "true",  "false",  "not",     "and",       "or",        "xor",
      "any",  "all",     "size",  "length", "numel"};
  return words.contains(s);
}

// Translates one XMILE document into one model document. Construct it and call Run once. FIndex,
// FUsed and the helper lists only grow, so a second Run would see stale state.
class TImporter {
public:
  TImporter(TXmileDocument& xm, TModelDocument& doc, TXmileImport& result)
      : X(xm), Doc(doc), Result(result) {}

  // The order of steps matters. The context lambdas read FIndex and FComp from MakeSymbols.
  // Translation adds helper stocks through Stateful. ConnectFlows must come before
  // LimitNonNegative, which counts only what is still a flow. Initial values are expanded before
  // they are written into the scheme, and the model is compiled last.
  void Run() {
    // The texts the import writes start empty, whatever the document held.
    Doc.ModelDescription.clear();
    Doc.CommandLines.clear();
    Doc.ModelLines.clear();
    MakeSymbols();
    Ctx.Start = X.Specs.Start;
    Ctx.Stop = X.Specs.Stop;
    Ctx.Dt = X.Specs.Dt;
    // Gives an empty string for names the model lacks or for variables that are not drawn, such as
    // duplicates and graph-only variables.
    Ctx.Symbol = [this](const std::string& n) {
      const auto it = FIndex.find(n);
      return it == FIndex.end() || !FComp[it->second].Drawn ? std::string()
                                                            : FComp[it->second].Symbol;
    };
    // The pointer refers into X.Variables, so it stays valid only while X lives. An undrawn
    // graph-only variable is still found here.
    Ctx.Graph = [this](const std::string& n) -> const TXmileGraph* {
      const auto it = FIndex.find(n);
      if (it == FIndex.end() || !X.Variables[it->second].Graph)
        return nullptr;
      return &*X.Variables[it->second].Graph;
    };
    // Builtins with memory become helper stocks, owned by the variable that FCurrent names while
    // its equation is translated.
    Ctx.Stateful = [this](const std::string& f, const std::vector<std::string>& a,
                          std::string& problem) { return Stateful(f, a, problem); };
    TranslateAll();
    ConnectFlows();
    LimitNonNegative();
    ExpandInitialValues();
    BuildScheme();
    WriteCommands();
  }

private:
  // One entry per XMILE variable, at the same index.
  struct TComp {
    std::string Symbol;
    std::string Expression; // flows and auxiliaries: the value; stocks: the initial value
    TComptype Type = ctAuxilvar;
    bool Drawn = true;
    // FromStocks lists the stocks that name the flow as an outflow; ToStocks lists those that name
    // it as an inflow.
    std::vector<size_t> FromStocks, ToStocks; // flows
  };
  // A stock that a builtin stands for, with its inflow.
  struct THelper {
    // Rate may be filled in only after AddHelper returns, because a chain's rate refers to the
    // symbol it has just been given.
    std::string Symbol, Initial, Rate, FlowSymbol;
    size_t Owner = 0;
  };

  // A symbol that HasError reports on, or a dialect word, first gets an underscore, so "max"
  // becomes "max_". Then "_2", "_3" and so on are appended until the candidate is free and
  // accepted, so a second "Rate" becomes "Rate_2". Every result goes into FUsed, which keeps
  // components, helpers, clouds and connectors apart.
  std::string UniqueSymbol(std::string s) {
    TSymbolError error;
    if (HasError(s, nullptr, error) || IsDialectWord(s))
      s += "_";
    std::string candidate = s;
    for (int n = 2; FUsed.contains(candidate) || HasError(candidate, nullptr, error); ++n)
      candidate = s + "_" + std::to_string(n);
    FUsed.insert(candidate);
    return candidate;
  }

  void MakeSymbols() {
    FComp.resize(X.Variables.size());
    for (size_t i = 0; i < X.Variables.size(); ++i) {
      const TXmileVariable& v = X.Variables[i];
      const std::string normal = NormalXmileName(v.Name);
      // The first variable with a given normalized name wins, and FIndex keeps pointing at it. A
      // later duplicate gets no symbol and is never translated or drawn.
      if (!FIndex.emplace(normal, i).second) {
        Result.Notes.push_back({v.Name, "the name is given twice; the second is left out"});
        FComp[i].Drawn = false;
        continue;
      }
      // Graph-kind variables, and variables with a graph but no equation, are reachable only
      // through Ctx.Graph.
      FComp[i].Drawn = v.Kind != xkGraph && !(v.Graph && v.Equation.empty());
      if (FComp[i].Drawn)
        FComp[i].Symbol = UniqueSymbol(SymbolFor(v.Name));
    }
  }

  // FCurrent must be set before translating, because Stateful reads it to name and own the helpers
  // that the equation creates.
  std::string Translate(size_t i, const std::string& eqn) {
    FCurrent = i;
    const TXmileVariable& v = X.Variables[i];
    if (eqn.empty()) {
      Result.Notes.push_back({v.Name, "the equation is empty; 0 is taken"});
      return "0";
    }
    const TXmileTranslation t = TranslateXmileEquation(eqn, Ctx);
    if (!t.Problem.empty()) {
      Result.Notes.push_back({v.Name, t.Problem + "; 0 is taken"});
      return "0";
    }
    return t.Text;
  }

  // Only drawn variables are translated. Others keep an empty expression and the default type.
  void TranslateAll() {
    for (size_t i = 0; i < X.Variables.size(); ++i) {
      if (!FComp[i].Drawn)
        continue;
      const TXmileVariable& v = X.Variables[i];
      TComp& c = FComp[i];
      std::string e = Translate(i, v.Equation);
      if (v.Graph && v.Kind != xkGraph) {
        // This estimates the written-out look-up as about one copy of the input per point. A
        // 100-character input with 9999 points gives 102 × 10000 = 1,020,000, which is over the
        // limit.
        if ((e.size() + 2) * (v.Graph->Xs.size() + 1) > 1'000'000) {
          Result.Notes.push_back({v.Name, "the graphical function's look-up is too long written "
                                          "out; 0 is taken"});
          e = "0";
        } else {
          // The translated equation becomes the look-up's input, parenthesized unless it is a
          // single word or number.
          e = GraphExpression(*v.Graph, IsPlainWord(e) ? e : "(" + e + ")");
        }
      }
      c.Expression = e;
      // The type is chosen before any max(0, …) wrapping, so a numeric equation becomes a
      // parameter only for auxiliaries.
      c.Type = v.Kind == xkStock  ? ctStatevar
               : v.Kind == xkFlow ? ctFlow
               : IsNumber(e)      ? ctParameter
                                  : ctAuxilvar;
      if (v.Kind == xkFlow && v.NonNegative)
        c.Expression = "max(0, " + e + ")";
    }
  }

  // Accepts names and plain numbers such as "x", "3.5" or "Rate_2". A minus sign or operator needs
  // parentheses.
  static bool IsPlainWord(const std::string& e) {
    for (char ch : e)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '.')
        return false;
    return true;
  }
  // The whole text must parse with strtod. That makes "1e3", " 5" and "inf" numbers, and "2*3"
  // not.
  static bool IsNumber(const std::string& e) {
    if (e.empty())
      return false;
    char* end = nullptr;
    std::strtod(e.c_str(), &end);
    return end == e.c_str() + e.size();
  }

  // Prefixes the owner's symbol, so "smooth" for Sales gives "Sales_smooth".
  std::string HelperSymbol(const std::string& what) {
    return UniqueSymbol(FComp[FCurrent].Symbol + "_" + what);
  }

  // Adds the stock and returns its symbol.
  std::string AddHelper(const std::string& what, const std::string& initial,
                        const std::string& rate) {
    // Each helper also gets an inflow symbol, its own name plus "_in", reserved here so that later
    // symbols cannot take it.
    THelper h;
    h.Symbol = HelperSymbol(what);
    h.FlowSymbol = UniqueSymbol(h.Symbol + "_in");
    h.Initial = initial;
    h.Rate = rate;
    h.Owner = FCurrent;
    FHelpers.push_back(h);
    return h.Symbol;
  }

  static std::string P(const std::string& e) { return "(" + e + ")"; }

  // Only the literal text of a whole number from 1 to 100 passes: "3" and "3.0" give 3, while "0",
  // "2.5", "(3)" or a name give nothing.
  std::optional<int> Order(const std::string& e) {
    char* end = nullptr;
    const double n = std::strtod(e.c_str(), &end);
    if (end != e.c_str() + e.size() || n < 1 || n > 100 || n != std::floor(n))
      return std::nullopt;
    return static_cast<int>(n);
  }

  static bool Arity(const std::string& f, const std::vector<std::string>& a, size_t lo, size_t hi,
                    std::string& problem) {
    if (a.size() >= lo && a.size() <= hi)
      return true;
    problem = f + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + " arguments";
    return false;
  }

  // SMTH1, SMTH3, SMTHN and DELAY1, DELAY3, DELAYN: a chain of stocks, each for a stage of the
  // time. A smooth's stages hold the smoothed value, a delay's the material in transit.
  std::string Chain(const std::string& f, const std::vector<std::string>& a, std::string& problem,
                    bool smooth) {
    // The N variants take the order as their third argument: (input, time, order[, initial])
    // against (input, time[, initial]).
    const bool n = f.back() == 'N';
    if (!Arity(f, a, n ? 3 : 2, n ? 4 : 3, problem))
      return "";
    const auto order = n ? Order(a[2]) : std::optional<int>(f.back() == '1' ? 1 : 3);
    if (!order) {
      problem = f + " needs a whole number of stages from 1 to 100";
      return "";
    }
    // The optional initial value is the last argument; without it the input itself is used.
    const std::string init = a.size() > (n ? 3u : 2u) ? a.back() : a[0];
    // Each of the order stages takes time/order. DELAY3(x, 6) gives a stage of "((6)/3)".
    const std::string stage = *order == 1 ? P(a[1]) : P(P(a[1]) + "/" + std::to_string(*order));
    const std::string what = smooth ? "smooth" : "delay";
    std::string in = P(a[0]);
    for (int k = 1; k <= *order; ++k) {
      const std::string name = *order == 1 ? what : what + std::to_string(k);
      // A delay stage holds material, so it starts at the initial rate times the stage time. A
      // smooth stage starts at the initial value itself.
      const std::string s = AddHelper(name, smooth ? init : P(init) + "*" + stage, "");
      // A smooth stage moves toward its input by (input − value)/stage. A delay stage gains its
      // input and loses its content/stage. With DELAY3(x, 6) owned by Sales, the first rate is
      // "(x) - Sales_delay1/((6)/3)".
      FHelpers.back().Rate =
          smooth ? "(" + in + " - " + s + ")/" + stage : in + " - " + s + "/" + stage;
      in = smooth ? s : P(s + "/" + stage);
    }
    // The result is the last stage's value for a smooth, and its outflow, such as
    // "(Sales_delay3/((6)/3))", for a delay.
    return in;
  }

  // Returns the text that replaces the call. An empty result comes with problem set, and Translate
  // then takes 0.
  std::string Stateful(const std::string& f, const std::vector<std::string>& a,
                       std::string& problem) {
    auto arity = [&](size_t lo, size_t hi) { return Arity(f, a, lo, hi, problem); };
    if (f == "DELAY" || f == "FORCST") {
      problem = f == "DELAY" ? "DELAY with a fixed pipeline is not translated"
                             : "FORCST is not translated";
      return "";
    }
    if (f == "INIT") {
      if (!arity(1, 1))
        return "";
      // A stock with rate 0 keeps its initial value, which is expanded at the start time, so it
      // holds the argument's value at the start.
      return AddHelper("init", a[0], "0");
    }
    if (f == "SMTH1" || f == "SMTH3" || f == "SMTHN")
      return Chain(f, a, problem, true);
    if (f == "DELAY1" || f == "DELAY3" || f == "DELAYN")
      return Chain(f, a, problem, false);
    if (f == "TREND") {
      if (!arity(2, 3))
        return "";
      const std::string init = a.size() == 3 ? a[2] : "0";
      // The average starts at input/(1 + k·T), where k is the initial trend and T the time.
      // Putting that into the returned expression gives (1 − 1/(1+kT)) / (T/(1+kT)) = k at the
      // start.
      const std::string avg =
          AddHelper("average", P(a[0]) + "/(1 + " + P(init) + "*" + P(a[1]) + ")", "");
      FHelpers.back().Rate = "(" + P(a[0]) + " - " + avg + ")/" + P(a[1]);
      return P("(" + P(a[0]) + " - " + avg + ")/(" + avg + "*" + P(a[1]) + ")");
    }
    problem = f + " is not translated";
    return "";
  }

  // The links come only from the stocks' lists of inflows and outflows. A flow named by no drawn
  // stock keeps both lists empty.
  void ConnectFlows() {
    for (size_t i = 0; i < X.Variables.size(); ++i) {
      if (X.Variables[i].Kind != xkStock || !FComp[i].Drawn)
        continue;
      auto link = [&](const std::vector<std::string>& flows, bool out) {
        for (const std::string& f : flows) {
          const auto it = FIndex.find(f);
          if (it == FIndex.end() || X.Variables[it->second].Kind != xkFlow) {
            Result.Notes.push_back(
                {X.Variables[i].Name, "the flow \"" + f + "\" is no flow of the model"});
            continue;
          }
          (out ? FComp[it->second].FromStocks : FComp[it->second].ToStocks).push_back(i);
        }
      };
      link(X.Variables[i].Inflows, false);
      link(X.Variables[i].Outflows, true);
    }
    // This runs after every stock has been linked, so a flow is downgraded only when no stock
    // names it.
    for (size_t i = 0; i < X.Variables.size(); ++i)
      if (FComp[i].Type == ctFlow && FComp[i].FromStocks.empty() && FComp[i].ToStocks.empty())
        FComp[i].Type = ctAuxilvar; // a flow into no stock is a mere value
  }

  // A non-negative stock falls to zero at most: a flow of its own makes up what its flows would
  // take beyond that over a time step. The flows keep their values.
  void LimitNonNegative() {
    // The floor flow must make up, within one step, what would take the stock below zero.
    const std::string dt = XmileNumberText(X.Specs.Dt);
    for (size_t i = 0; i < X.Variables.size(); ++i) {
      const TXmileVariable& v = X.Variables[i];
      if (v.Kind != xkStock || !v.NonNegative || !FComp[i].Drawn)
        continue;
      std::string net;
      auto add = [&](const std::vector<std::string>& flows, const char* sign) {
        for (const std::string& f : flows)
          if (const auto it = FIndex.find(f);
              it != FIndex.end() && FComp[it->second].Type == ctFlow)
            net += sign + FComp[it->second].Symbol;
      };
      add(v.Inflows, " + ");
      add(v.Outflows, " - ");
      if (net.empty())
        continue;
      // net starts with " + " or " - ", so net[1] gives the first sign and substr(3) drops it.
      // With inflow a and outflow b, net " + a - b" gives max(0, -(a - b) - S/dt). With only
      // outflow b, it gives max(0, -(-b) - S/dt) = max(0, b - S/dt).
      FFloors.push_back({UniqueSymbol(FComp[i].Symbol + "_floor"), i,
                         "max(0, -(" + (net[1] == '+' ? net.substr(3) : "-" + net.substr(3)) +
                             ") - " + FComp[i].Symbol + "/" + dt + ")"});
    }
  }

  // Initial values are computed before any auxiliary or flow has a value: those they read are
  // written out, and time is the start time.
  void ExpandInitialValues() {
    // Parameters and stocks are not definitions, so they stay as names. Flow definitions already
    // include any max(0, …) wrapping.
    for (size_t i = 0; i < FComp.size(); ++i)
      if (FComp[i].Drawn && (FComp[i].Type == ctAuxilvar || FComp[i].Type == ctFlow))
        FDefinitions[FComp[i].Symbol] = FComp[i].Expression;
    for (size_t i = 0; i < FComp.size(); ++i)
      if (FComp[i].Drawn && FComp[i].Type == ctStatevar)
        FComp[i].Expression = Expanded(FComp[i].Expression, X.Variables[i].Name);
    // Helper rates are left as they are; only the helper's initial value must avoid reading
    // auxiliaries.
    for (THelper& h : FHelpers)
      h.Initial = Expanded(h.Initial, X.Variables[h.Owner].Name);
  }

  // The definition of an auxiliary written out, each once; a cycle gives 0.
  std::string ExpandedSymbol(const std::string& symbol, const std::string& variable) {
    // Each symbol is expanded once and the text is reused, so shared sub-expressions are not
    // expanded again.
    if (const auto done = FExpanded.find(symbol); done != FExpanded.end())
      return done->second;
    // A symbol already being expanded means its definition reaches itself. Only that inner
    // occurrence becomes 0, and the outer expansion still completes and is cached.
    if (!FExpanding.insert(symbol).second) {
      Result.Notes.push_back({variable, "the initial value reads " + symbol +
                                            ", whose definition reads itself; 0 is taken"});
      return "0";
    }
    std::string e = Expanded(FDefinitions[symbol], variable);
    if (e.size() > 100000) {
      Result.Notes.push_back({variable, "the initial value is too long written out; 0 is taken"});
      e = "0";
    }
    FExpanding.erase(symbol);
    return FExpanded[symbol] = e;
  }

  std::string Expanded(const std::string& e, const std::string& variable) {
    return ReplaceNames(e, [&](const std::string& word) {
      // With a start time of 0, t becomes "(0)". Each definition is parenthesized, so "2*a" with a
      // = "b + 1" gives "2*(b + 1)".
      if (word == "t")
        return "(" + XmileNumberText(X.Specs.Start) + ")";
      if (FDefinitions.contains(word))
        return "(" + ExpandedSymbol(word, variable) + ")";
      return word;
    });
  }

  // A connector from each component the expression reads; the drawing's geometry follows once
  // the whole scheme is read.
  void Connectors(std::vector<std::string>& lines, const std::string& to, TPointD at,
                  const std::string& expression) {
    // Lists each distinct component the expression reads, in name order, without rewriting
    // anything. A component reading itself gets no connector, and clouds are never read because
    // they have no place.
    std::set<std::string> read;
    ReplaceNames(expression, [&](const std::string& word) {
      if (word != to && FPlaces.contains(word))
        read.insert(word);
      return word;
    });
    for (const std::string& from : read) {
      const TPointD f = FPlaces[from];
      lines.push_back("%[Connector;" + Int(at.X) + ";" + Int(at.Y) + "]");
      // Connector symbols C1, C2, … are counted across all readers and still pass through
      // UniqueSymbol.
      lines.push_back("%sym=" + UniqueSymbol("C" + std::to_string(++FConnectors)));
      lines.push_back("%fro=" + from);
      lines.push_back("%to =" + to);
      lines.push_back("%frx=" + Int(f.X));
      lines.push_back("%fry=" + Int(f.Y));
    }
  }

  // Stocks, auxiliaries and parameters are placed first, because valves and clouds are put
  // relative to stocks already placed.
  void BuildScheme() {
    TXmileLayout layout(X, FComp.size());
    std::vector<std::string> lines;
    for (size_t i = 0; i < FComp.size(); ++i) {
      const TComp& c = FComp[i];
      if (!c.Drawn || c.Type == ctFlow)
        continue;
      const TXmileVariable& v = X.Variables[i];
      const TPointD p = layout.Place(i, c.Type == ctStatevar);
      Block(lines, c.Type, p, c.Symbol, c.Expression, v);
    }
    // Clouds are named W1, W2, … in the order they are drawn.
    int cloud = 0;
    auto cloudAt = [&](TPointD p) {
      const std::string sym = UniqueSymbol("W" + std::to_string(++cloud));
      lines.push_back("%[Cloud;" + Int(p.X) + ";" + Int(p.Y) + "]");
      lines.push_back("%sym=" + sym);
      return sym;
    };
    for (size_t i = 0; i < FComp.size(); ++i) {
      TComp& c = FComp[i];
      if (!c.Drawn || c.Type != ctFlow)
        continue;
      const TXmileVariable& v = X.Variables[i];
      // The k-th valve joins the k-th source stock to the k-th target stock, and a missing side
      // gets a cloud. A flow with one source and two targets draws two valves, the second from a
      // cloud. A flow with neither still draws one valve, between two clouds.
      const size_t pairs = std::max<size_t>(1, std::max(c.FromStocks.size(), c.ToStocks.size()));
      for (size_t k = 0; k < pairs; ++k) {
        const TPointD valve = layout.Valve(i, c.FromStocks, c.ToStocks, k);
        const bool hasFrom = k < c.FromStocks.size(), hasTo = k < c.ToStocks.size();
        TPointD fp = hasFrom ? layout.Placed(c.FromStocks[k]) : TPointD{};
        TPointD tp = hasTo ? layout.Placed(c.ToStocks[k]) : TPointD{};
        std::string from = hasFrom ? FComp[c.FromStocks[k]].Symbol : std::string();
        std::string to = hasTo ? FComp[c.ToStocks[k]].Symbol : std::string();
        if (!hasFrom) {
          fp = layout.CloudBeside(valve, hasTo ? &tp : nullptr, -1);
          from = cloudAt(fp);
        }
        if (!hasTo) {
          tp = layout.CloudBeside(valve, hasFrom ? &fp : nullptr, +1);
          to = cloudAt(tp);
        }
        // Extra valves get symbols such as Rate_2. Their expression is the first valve's symbol,
        // so every copy carries the same rate.
        const std::string sym =
            k == 0 ? c.Symbol : UniqueSymbol(c.Symbol + "_" + std::to_string(k + 1));
        Flow(lines, sym, k == 0 ? c.Expression : c.Symbol, v, from, fp, to, tp, valve);
      }
    }
    for (const THelper& h : FHelpers) {
      const TPointD p = layout.HelperBeside(h.Owner);
      TXmileVariable v;
      v.Name = h.Symbol;
      v.Doc = "stands for a builtin in the equation of " + X.Variables[h.Owner].Name;
      Block(lines, ctStatevar, p, h.Symbol, h.Initial, v);
      // The cloud 150 to the left and the valve 75 to the left match the spots that HelperBeside
      // reserves.
      const TPointD cp = {p.X - 150, p.Y};
      const std::string cloudSym = cloudAt(cp);
      TXmileVariable fv;
      fv.Name = h.FlowSymbol;
      Flow(lines, h.FlowSymbol, h.Rate, fv, cloudSym, cp, h.Symbol, p, {p.X - 75, p.Y});
    }
    for (const TFloor& f : FFloors) {
      const TPointD p = layout.Placed(f.Stock);
      const TPointD cp = {p.X - 90, p.Y + 70};
      TXmileVariable fv;
      fv.Name = f.Symbol;
      fv.Doc = "keeps " + X.Variables[f.Stock].Name + " from falling below zero";
      Flow(lines, f.Symbol, f.Expression, fv, cloudAt(cp), cp, FComp[f.Stock].Symbol, p,
           {p.X - 45, p.Y + 35});
    }
    // Connectors come last, once every reader's and every source's place is in FPlaces.
    for (const TReader& r : FReaders)
      Connectors(lines, r.Symbol, r.At, r.Expression);
    TTovalModel& model = Doc.Model();
    // The drawing is built as scheme text and read in one piece; UpdateConnections then ties
    // connectors to their components.
    ReadScheme(model, lines);
    model.UpdateConnections();
  }

  static std::string Int(double v) {
    // Rounds half away from zero: 12.5 gives "13" and -12.5 gives "-13".
    return std::to_string(static_cast<long long>(std::lround(v)));
  }

  // Each scheme entry is one "%key=" line, so line breaks and tabs in names and documentation
  // become spaces.
  static std::string OneLine(std::string s) {
    for (char& ch : s)
      if (ch == '\n' || ch == '\r' || ch == '\t')
        ch = ' ';
    return s;
  }

  // Any other type, flows included, gives "Auxiliary variable". Flows are written by Flow under
  // their own header.
  static const char* TypeName(TComptype t) {
    return t == ctStatevar    ? "State variable"
           : t == ctParameter ? "Parameter"
                              : "Auxiliary variable";
  }

  // The name as the component's text: a flow draws only its text, the others their symbol as
  // well; a parameter's text names its slider group, so its name goes into the description.
  void Texts(std::vector<std::string>& lines, const TXmileVariable& v, const std::string& symbol,
             TComptype type) {
    const std::string name = OneLine(v.Name);
    std::string description = OneLine(v.Doc);
    // A parameter's name goes into the description, for example "Birth rate: per year", unless it
    // equals the symbol.
    if (type == ctParameter) {
      if (name != symbol)
        description = description.empty() ? name : name + ": " + description;
    } else {
      // An empty text stands for the symbol, except for flows, which always carry their name.
      lines.push_back("%tex=" + (name == symbol && type != ctFlow ? std::string() : name));
    }
    if (const std::string unit = XmileUnitText(v.Units); !unit.empty())
      lines.push_back("%uni=" + unit);
    if (!description.empty())
      lines.push_back("%des=" + description);
  }

  void Block(std::vector<std::string>& lines, TComptype type, TPointD p, const std::string& symbol,
             const std::string& expression, const TXmileVariable& v) {
    // Helper stocks and floor flows enter FPlaces too, so connectors can start at them. Stocks are
    // not readers, so their initial values draw no connectors.
    FPlaces[symbol] = p;
    if (type != ctStatevar)
      FReaders.push_back({symbol, p, expression});
    lines.push_back(std::string("%[") + TypeName(type) + ";" + Int(p.X) + ";" + Int(p.Y) + "]");
    lines.push_back("%sym=" + symbol);
    lines.push_back("%exp=" + expression);
    Texts(lines, v, symbol, type);
  }

  void Flow(std::vector<std::string>& lines, const std::string& symbol,
            const std::string& expression, const TXmileVariable& v, const std::string& from,
            TPointD fp, const std::string& to, TPointD tp, TPointD valve) {
    FPlaces[symbol] = valve;
    FReaders.push_back({symbol, valve, expression});
    // The header gives the target's position; the source and the valve follow as separate keys.
    lines.push_back("%[Flow;" + Int(tp.X) + ";" + Int(tp.Y) + "]");
    lines.push_back("%sym=" + symbol);
    lines.push_back("%exp=" + expression);
    Texts(lines, v, symbol, ctFlow);
    lines.push_back("%fro=" + from);
    lines.push_back("%to =" + to);
    lines.push_back("%frx=" + Int(fp.X));
    lines.push_back("%fry=" + Int(fp.Y));
    lines.push_back("%Vax=" + Int(valve.X));
    lines.push_back("%Vay=" + Int(valve.Y));
  }

  void WriteCommands() {
    TModelDocument& doc = Doc;
    if (!X.Name.empty())
      doc.ModelDescription.push_back(OneLine(X.Name));
    if (!X.Doc.empty())
      doc.ModelDescription.push_back(OneLine(X.Doc));
    doc.Model().SetTimeUnit(XmileUnitText(X.Specs.TimeUnits));
    // Compiling runs after the scheme is read. Its problems are added as one note with no variable
    // name.
    const std::string problems = CompileModel(doc);
    if (!problems.empty())
      Result.Notes.push_back({"", problems});
    const TXmileSpecs& s = X.Specs;
    // The number of saved points is (stop − start)/save, rounded and at least 1. With start 0,
    // stop 100, no save step and dt 0.25, that is 400.
    const double save = s.SaveStep > 0 ? s.SaveStep : s.Dt;
    const long long steps = std::max(1LL, std::llround((s.Stop - s.Start) / save));
    SetCommandLine(
        doc.CommandLines, "simtime",
        SimtimeLine(XmileNumberText(s.Start), XmileNumberText(s.Stop), std::to_string(steps)));
    // An adaptive solver chooses its own steps: dt then only sets the output interval.
    const bool adaptive = s.Method == "ode45" || s.Method == "ode15s";
    // An adaptive method is written without dt; any other method is given dt as its step.
    SetCommandLine(doc.CommandLines, "solver",
                   adaptive ? "solver " + s.Method
                            : "solver " + s.Method + " " + XmileNumberText(s.Dt));
  }

  TXmileDocument& X;
  TModelDocument& Doc;
  TXmileImport& Result;
  TXmileTranslateContext Ctx;
  std::vector<TComp> FComp;
  // Maps normalized names to the index of their first variable.
  std::map<std::string, size_t> FIndex;
  // Every symbol handed out, so no two scheme entries share one.
  std::set<std::string> FUsed;
  std::vector<THelper> FHelpers;
  struct TFloor {
    std::string Symbol;
    size_t Stock;
    std::string Expression;
  };
  std::vector<TFloor> FFloors;
  // Where each drawn component is, and the components that read others.
  std::map<std::string, TPointD> FPlaces;
  struct TReader {
    std::string Symbol;
    TPointD At;
    std::string Expression;
  };
  std::vector<TReader> FReaders;
  int FConnectors = 0;
  std::map<std::string, std::string> FDefinitions; // auxiliaries and flows by symbol
  std::map<std::string, std::string> FExpanded;
  std::set<std::string> FExpanding;
  // Index of the variable whose equation is being translated.
  size_t FCurrent = 0;
};

} // namespace

TXmileImport ImportXmile(std::string_view text, TModelDocument& doc) {
  TXmileImport result;
  TXmileDocument xm;
  // If the XML cannot be read, the model document is left untouched, and result carries only the
  // reader's error.
  if (!ReadXmileXml(text, xm, result.Error))
    return result;
  // The reader's notes come first, and the importer's notes follow them.
  result.Notes = xm.Notes;
  TImporter(xm, doc, result).Run();
  result.Ok = true;
  return result;
}

TXmileImport ImportXmileFile(const std::string& path, TModelDocument& doc) {
  TXmileImport result;
  std::error_code ec;
  // The size is checked before opening, so oversized files are never read.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    result.Error = "\"" + path + "\" cannot be read: " + ec.message();
    return result;
  }
  if (size > MaxXmileFileBytes) {
    // Sizes are shown in whole MiB, rounded down, so 75.9 MiB shows as "75 MB".
    result.Error = "\"" + path + "\" is too large to be a model (" +
                   std::to_string(size / (1024 * 1024)) + " MB; at most " +
                   std::to_string(MaxXmileFileBytes / (1024 * 1024)) + " MB are read)";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Reaching end of file is expected while the whole buffer is read; only a failure before that is
  // an error.
  if (!in && !in.eof()) {
    result.Error = "\"" + path + "\" cannot be read";
    return result;
  }
  return ImportXmile(text.str(), doc);
}
