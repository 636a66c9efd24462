/*
 * Builds scheme components from expressions. ExtractParameters decodes a component's expression
 * into lines and sorts the names it finds into assigned names, state variables, parameter
 * candidates and defextern entries. It then makes state variables, parameters, external variables
 * and user functions from them, drops unneeded incoming connectors and keeps the expression
 * without its function definitions. ExtendScheme first deletes connectors missing an end, runs the
 * extraction on the selected component or on every component with an expression, and reports the
 * counts.
 */
#include "scheme/extend_scheme.h"
#include "expr/text_trim.h"

#include "expr/matlab_parser.h"
#include "scheme/checks.h"
#include "scheme/components.h"
#include "scheme/equations.h"
#include "scheme/host.h"
#include "scheme/model.h"

#include <algorithm>
#include <exception>
#include <set>

namespace {

using TLines = std::vector<std::string>;
// Sorted by character code, without duplicates.
using TNameSet = std::set<std::string>;

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

// Searching resumes just past the inserted text, so a replacement containing the pattern is not
// replaced again.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

void RemoveAll(std::string& s, char c) {
  std::erase(s, c);
}

std::string FirstWord(const std::string& s) {
  const std::string t = TrimBlanks(s);
  return t.substr(0, t.find(' '));
}

// The expression as lines: line breaks decoded, continuations joined, time arguments dropped.
TLines DecodedLines(std::string e) {
  // Encoded breaks must become real ones before "...\n" continuations can be joined. With "(t+1)"
  // present, "x(t+1) = x(t) + a" becomes "x(t+1) = x + a"; otherwise "(t-1)" is dropped.
  ReplaceAll(e, "\\n", "\n");
  ReplaceAll(e, "...\n", "");
  if (Contains(e, "(t+1)"))
    ReplaceAll(e, "(t)", "");
  else if (Contains(e, "(t)"))
    ReplaceAll(e, "(t-1)", "");
  TLines lines;
  size_t start = 0;
  // Using <= keeps the piece after the last break, so text ending in a break gives a final empty
  // line and empty text gives one empty line.
  while (start <= e.size()) {
    size_t end = e.find('\n', start);
    if (end == std::string::npos)
      end = e.size();
    std::string line = e.substr(start, end - start);
    if (line.ends_with('\r'))
      line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The digits at the start of the text, or -1.
int LeadingNumber(const std::string& s) {
  // E.g. "12:4" gives 12 and ":4" gives -1; values past 1,000,000 give -1, which also keeps n * 10
  // within int.
  int n = -1;
  for (char c : s) {
    if (c < '0' || c > '9')
      break;
    n = (n < 0 ? 0 : n * 10) + (c - '0');
    if (n > 1'000'000)
      return -1;
  }
  return n;
}

// The definition of the user function among the lines, up to its "return".
std::string FunctionDefinition(const TLines& lines, const std::string& symbol) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("%") || !Contains(line, "function "))
      continue;
    // The name must sit between "=" and "(": "function y = f(x)" matches symbol "f"; a header
    // without "=" never matches.
    const size_t eq = line.find('=');
    const size_t paren = eq == std::string::npos ? eq : line.find('(', eq);
    if (paren == std::string::npos || TrimBlanks(line.substr(eq + 1, paren - eq - 1)) != symbol)
      continue;
    std::string text = line;
    // Lines are appended, joined by encoded breaks, through the first one containing "return",
    // counting the header itself.
    for (size_t j = i; j < lines.size() && !Contains(lines[j], "return");) {
      ++j;
      if (j < lines.size())
        text += "\\n" + lines[j];
    }
    return text;
  }
  return "";
}

// The block without its function definitions, which the user functions now hold.
std::string WithoutFunctions(const TLines& lines) {
  // Lines from one starting with "function " through one starting with "return" are left out; the
  // rest are joined with encoded breaks.
  std::string text;
  bool first = true;
  bool inFunction = false;
  for (const std::string& line : lines) {
    if (line.starts_with("function "))
      inFunction = true;
    if (!inFunction) {
      text += (first ? "" : "\\n") + line;
      first = false;
    }
    if (inFunction && line.starts_with("return"))
      inFunction = false;
  }
  return text;
}

TOutsideRange OutsideRangeOf(const std::string& entry) {
  // E.g. "temp 20 -f" gives tsFloor, "temp -c" tsCycle, both flags tsCycleFloor; otherwise only
  // the letter after the first dash counts.
  if (Contains(entry, "-f") && Contains(entry, "-c"))
    return tsCycleFloor;
  const size_t dash = entry.find('-');
  const char letter = dash + 1 < entry.size() ? entry[dash + 1] : '\0';
  if (letter == 'f')
    return tsFloor;
  if (letter == 'c')
    return tsCycle;
  return tsNoCycle;
}

// The word after the name: up to the next blank or ";".
std::string DefaultValue(const std::string& entry, const std::string& name) {
  size_t p = entry.find(name);
  p = p == std::string::npos ? entry.size() : p + name.size();
  while (p < entry.size() && entry[p] == ' ')
    ++p;
  const size_t end = entry.find_first_of(" ;", p);
  return entry.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

} // namespace

int TTovalComponent::ExtractParameters() {
  TTovalModel& model = *FTheModel;
  TDocumentHooks& hooks = model.DocumentHooks();
  // The creator in the context adds each new component at the given point and saves a uaCreated
  // undo entry for it.
  TExtractContext context{*this, {}, 0, [this](int x, int y, TComptype kind) {
                            TTovalComponent* c = FTheModel->AddAt(x, y, kind);
                            FTheModel->SaveUndo(c, uaCreated, 1);
                            return c;
                          }};
  if (hooks.ParameterLines)
    context.ParameterLines = hooks.ParameterLines();
  // N holds the defined names wrapped in commas, so ",a,b," matches ",b," but not a longer name
  // containing b. S holds state variable heads, P parameter candidates, X defextern entries.
  std::string N = ",";
  TNameSet P, S, X;
  // A parser of its own: creating components may not disturb the one the checks use.
  TMATLABParser parser;
  parser.SetOptimize(false);

  const TLines lines = DecodedLines(FExpression);
  bool inFunction = false;
  for (std::string L : lines) {
    if (L.starts_with("%"))
      continue;
    if (!Contains(L, "function ")) {
      if (PosAssignment(L) > 0) {
        const size_t eq = L.find('=');
        // A quote or parenthesis before "=" marks a state variable, as in "x(t+1) = ..." or "x' =
        // ..."; its head is kept through "=", and only the right-hand side goes on.
        const size_t stop = L.find_first_of("'(=");
        if (L[stop] != '=')
          S.insert(TrimBlanks(L.substr(0, eq + 1)));
        N += TrimBlanks(L.substr(0, stop)) + ",";
        L = L.substr(eq + 1);
      }
    }
    if (Contains(L, "function "))
      inFunction = true;
    if (const size_t p = L.find("defextern "); p != std::string::npos) {
      // Its first word counts as defined, so it does not also become a parameter.
      std::string rest = TrimBlanks(L.substr(p + 10));
      RemoveAll(rest, '\'');
      X.insert(rest);
      N += FirstWord(rest) + ",";
    } else if (const size_t d = L.find("definepars "); d != std::string::npos) {
      const std::string rest = TrimBlanks(L.substr(d + 11));
      std::string list = rest.ends_with(';') ? rest.substr(0, rest.size() - 1) : rest;
      // Commas separate when present, else blanks: "definepars a, b;" and "definepars a b" both
      // give a and b.
      const char separator = list.find(',') != std::string::npos ? ',' : ' ';
      size_t start = 0;
      while (start <= list.size()) {
        size_t end = list.find(separator, start);
        if (end == std::string::npos)
          end = list.size();
        if (const std::string piece = TrimBlanks(list.substr(start, end - start)); !piece.empty())
          P.insert(piece);
        start = end + 1;
      }
    } else if (Contains(L, "return")) {
      inFunction = false;
    } else if (!inFunction) {
      try {
        parser.AddExpressionNoCheck(L);
      } catch (const std::exception&) {
        // Names before the error are known; the rest of the line adds nothing.
      }
      TLines functions;
      // Function names are read back after each line; each gets a user function that takes its
      // definition from the lines when one is found.
      parser.GetGeneratedVars(functions, gFunction);
      for (size_t i = 0; i < functions.size(); ++i) {
        P.insert(functions[i]);
        TTovalComponent* f =
            EnsureComponent(context, static_cast<int>(i), 100, ctUserFunction, functions[i]);
        if (const std::string definition = FunctionDefinition(lines, f->Symbol());
            !definition.empty())
          f->SetExpression(definition);
      }
    }
  }
  TLines variables;
  parser.GetGeneratedVars(variables, gVariable);
  P.insert(variables.begin(), variables.end());

  int i = 0;
  for (const std::string& entry : S) {
    const std::string name = TrimBlanks(entry.substr(0, entry.find_first_of("'(=")));
    TTovalComponent* s = EnsureComponent(context, i++, -80, ctStatevar, name);
    // Being in P keeps this state variable's connector at the end; N already holds the name, so no
    // parameter is made for it.
    P.insert(name);
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
      model.SetIsMatrix(false);
      continue;
    }
    model.SetIsMatrix(true);
    // Text after the first colon starting "3" and after the second starting "2" gives 3 rows and 2
    // columns; zero or unreadable numbers leave the size unchanged.
    if (const int rows = LeadingNumber(entry.substr(colon + 1)); rows > 0)
      s->SetNRows(rows);
    const size_t colon2 = entry.find(':', colon + 1);
    if (colon2 == std::string::npos)
      continue;
    if (const int cols = LeadingNumber(entry.substr(colon2 + 1)); cols > 0)
      s->SetNCols(cols);
  }

  int k = 0;
  for (const std::string& name : P)
    if (!Contains(N, ("," + name + ",").c_str()))
      EnsureComponent(context, k++, 100, ctParameter, name);

  for (const std::string& entry : X) {
    const std::string name = FirstWord(entry);
    TTovalComponent* e = EnsureComponent(context, k++, 100, ctExternvar, name);
    auto* externvar = dynamic_cast<TExternvar*>(e);
    if (!externvar)
      continue;
    if (Contains(entry, "-"))
      externvar->SetOutsideRange(OutsideRangeOf(entry));
    if (const std::string value = DefaultValue(entry, name); !value.empty())
      externvar->SetExpression(value);
  }

  if (hooks.ParameterLines && hooks.SetExternDatafile) {
    std::string file;
    // E.g. "loaddata 'data.mat';" gives data.mat; a value starting with "-" or no loaddata line
    // gives empty text, which is still passed on.
    if (const int l = IndexOfpar("loaddata", context.ParameterLines); l >= 0) {
      file = TrimBlanks(context.ParameterLines[static_cast<size_t>(l)].substr(8));
      RemoveAll(file, '\'');
      if (file.ends_with(';'))
        file.pop_back();
      if (file.starts_with("-"))
        file.clear();
    }
    hooks.SetExternDatafile(file);
  }

  model.SetSelected(nullptr);
  model.UpdateConnections();

  // A state variable keeps all its incoming connectors; for others, connectors from non-variable
  // components or from names no longer mentioned are gathered first and deleted afterwards, so the
  // list is not changed while walked.
  if (FTheType != ctStatevar) {
    std::vector<TTovalComponent*> unused;
    for (const auto& p : model.ComponentList()) {
      if (p->TheType() != ctConnector || p->aTo() != this || !p->From())
        continue;
      const TTovalComponent* from = p->From();
      if (!IsVarLike(from->TheType()) || !P.contains(from->Symbol()))
        unused.push_back(p.get());
    }
    for (auto it = unused.rbegin(); it != unused.rend(); ++it)
      model.DeleteComp(*it, false);
  }

  SetExpression(WithoutFunctions(lines));
  return context.Added;
}

std::string ExtendScheme(TTovalModel& model) {
  // Counted before the open connectors go, so their deletion shows in the removed count.
  const int c0 = model.Count();
  std::vector<TTovalComponent*> open;
  for (const auto& c : model.ComponentList())
    if (c->TheType() == ctConnector && (!c->From() || !c->aTo()))
      open.push_back(c.get());
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    model.DeleteComp(*it, false);

  int a = 0;
  TTovalComponent* selected = model.Selected();
  if (selected && !selected->Expression().empty()) {
    model.SetSelected(nullptr);
    a = selected->ExtractParameters();
  } else {
    // Extracting adds, deletes and re-types components: they are found again by their keys.
    std::vector<uint64_t> keys;
    for (const auto& c : model.ComponentList())
      if (!c->Expression().empty())
        keys.push_back(model.UndoKey(c.get()));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
      if (TTovalComponent* c = model.FindByUndoKey(*it))
        a += c->ExtractParameters();
    model.DeleteIsolatedComponents();
  }

  const int c1 = model.Count();
  // Removed is c0 + a - c1: 10 at start, 3 added and 11 at the end gives 2 removed; with nothing
  // added or removed there is no repaint.
  if (a == 0 && c0 + a == c1)
    return "No problems found";
  model.Host().UpdatePaintBox();
  return std::to_string(c0 + a - c1) + " component(s) removed; " + std::to_string(a) + " new added";
}
