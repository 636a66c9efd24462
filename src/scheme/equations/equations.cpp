/*
 * Builds the balance equation a state variable stands for, and holds the line helpers that find
 * commands and assignments in command lines. EquationText gathers the flows into and out of the
 * state variable through the model's connection index and asks FlowTerm for each one's text.
 * FlowTerm gives the flow's symbol when symbols are asked for, when the flow touches a state
 * variable, or when a connector feeds its value to a value-using component. Otherwise it gives the
 * expression text before its first ";".
 */
#include "scheme/equations/equations.h"
#include "expr/text_trim.h"

#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/equations/statement_text.h"

#include <algorithm>
#include <string_view>

namespace {

// A component whose value a flow may feed through a connector.
bool UsesValues(TComptype t) {
  return t == ctStatevar || t == ctAuxilvar || t == ctParameter || t == ctExternvar ||
         t == ctFlow || t == ctPermanentVar;
}

// A comparison or logical operator outside brackets binds more loosely than a sum, so such a term
// needs brackets beside others: a flow a>b beside c is (a>b) +c, not a>b +c.
bool HasLooseOperator(const std::string& term) {
  // Only operators at bracket depth 0 count: "a>(b)" is true, "f(a>b)" is false.
  int depth = 0;
  for (char c : term) {
    if (c == '(' || c == '[')
      ++depth;
    else if (c == ')' || c == ']')
      --depth;
    else if (depth == 0 && std::string_view("<>=&|").find(c) != std::string_view::npos)
      return true;
  }
  return false;
}

} // namespace

int PosAssignment(const std::string& line) {
  const size_t p = line.find('=');
  if (p == std::string::npos)
    return 0;
  auto isOperator = [](char c) { return c == '<' || c == '=' || c == '>' || c == '~'; };
  // "x<=1" finds "=" at index 2 after "<" and gives 0; "x=1" gives 2.
  if (p > 0 && isOperator(line[p - 1]))
    return 0;
  if (p + 1 < line.size() && isOperator(line[p + 1]))
    return 0;
  return static_cast<int>(p + 1);
}

bool StartsWithWord(const std::string& word, const std::string& line) {
  if (!line.starts_with(word))
    return false;
  // A word that fills the whole line counts as whole.
  return line.size() <= word.size() || !IsWordChar(line[word.size()]);
}

int IndexOfpar(std::string command, const std::vector<std::string>& str) {
  // "k = 3" is looked up as "k"; a command starting with "=" is kept whole.
  if (const size_t eq = command.find('='); eq != std::string::npos && eq > 0)
    command = TrimBlanks(command.substr(0, eq));
  for (size_t i = 0; i < str.size(); ++i)
    if (StartsWithWord(command, str[i]))
      return static_cast<int>(i);
  return -1;
}

std::string FlowTerm(const TTovalComponent& P, bool flowsymbols) {
  if (flowsymbols || P.fromtoStatevar())
    return P.Symbol();
  TTovalModel& model = *P.TheModel();
  for (const TTovalComponent* c : model.Connections().Outgoing(model, &P))
    if (c->TheType() == ctConnector && c->aTo() && UsesValues(c->aTo()->TheType()))
      return P.Symbol();
  const std::string e = OneStatement(P.Expression());
  return e.substr(0, e.find(';'));
}

std::string TStatevar::EquationText(bool flowsymbols) const {
  TTovalModel& model = *FTheModel;
  const TConnectionIndex& index = model.Connections();
  std::vector<const TTovalComponent*> inflows, outflows;
  for (const TTovalComponent* p : index.Incoming(model, this))
    if (IsFlowKind(p->TheType()))
      inflows.push_back(p);
  for (const TTovalComponent* p : index.Outgoing(model, this))
    if (IsFlowKind(p->TheType()))
      outflows.push_back(p);

  // A single flow is never bracketed, since nothing stands beside it.
  const bool alone = inflows.size() + outflows.size() == 1;
  std::string sum;
  for (size_t i = 0; i < inflows.size(); ++i) {
    const std::string term = FlowTerm(*inflows[i], flowsymbols);
    sum += (i == 0 ? " " : " +") + (!alone && HasLooseOperator(term) ? "(" + term + ")" : term);
  }
  for (const TTovalComponent* p : outflows) {
    const std::string term = FlowTerm(*p, flowsymbols);
    // An empty term is skipped so the sum gets no bare " -".
    if (term.empty())
      continue;
    // A minus applies to the whole outflow: "b+c" becomes " -(b+c)", while "b" becomes " -b".
    if (term.find_first_of("-+") != std::string::npos || HasLooseOperator(term))
      sum += " -(" + term + ")";
    else
      sum += " -" + term;
  }
  // The first inflow leaves a leading blank. Inflows a and b with outflow c+d give "a +b -(c+d)".
  sum = TrimBlanks(sum);
  if (sum.empty())
    return "";

  std::string dimension;
  // With FNRows 3 and FNCols 2 this gives "(1:3,1:2)"; with one column it gives "(1:3)".
  if (model.IsMatrix()) {
    dimension = "(1:" + std::to_string(FNRows);
    if (FNCols != 1)
      dimension += ",1:" + std::to_string(FNCols);
    dimension += ")";
  }
  if (model.ModelKind() == mkFlow)
    return FSymbol + dimension + "' = " + sum;
  return FSymbol + dimension + "(t+1) = " + model.removet(sum, true);
}
