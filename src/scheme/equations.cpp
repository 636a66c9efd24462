/*
 * Builds a state variable's equation from the flows that enter and leave it, and creates or links
 * the components an equation names. EquationText gathers flows through the model's connection
 * index, and FlowTerm turns each flow into a term. EnsureComponent finds or creates a component by
 * name, places a new one on a free grid cell near C, fills it from its command line, and adds a
 * connector into C where the rules allow. context.Added counts the components and connectors it
 * makes.
 */
#include "scheme/equations.h"
#include "expr/text_trim.h"

#include "scheme/checks.h"
#include "scheme/components.h"
#include "scheme/model.h"

#include <algorithm>

namespace {

bool IsFlowKind(TComptype t) {
  return t == ctFlow || t == ctTrain;
}

// A component whose value a flow may feed through a connector.
bool UsesValues(TComptype t) {
  return t == ctStatevar || t == ctAuxilvar || t == ctParameter || t == ctExternvar ||
         t == ctFlow || t == ctPermanentVar;
}

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string DropFinalSemicolon(std::string s) {
  if (s.ends_with(';'))
    s.pop_back();
  return s;
}

bool ConnectorMayStartAt(TComptype t) {
  return t != ctConnector && t != ctCloud && t != ctModelEquations;
}

bool ConnectorMayEndAt(TComptype t) {
  return t == ctAuxilvar || t == ctFlow || t == ctTrain || t == ctPermanentVar ||
         t == ctModelEquations || t == ctTextOnly;
}

bool HasConnector(const TTovalModel& model, const TTovalComponent* from,
                  const TTovalComponent* to) {
  return std::any_of(model.ComponentList().begin(), model.ComponentList().end(),
                     [&](const auto& p) {
                       return p->TheType() == ctConnector && p->From() == from && p->aTo() == to;
                     });
}

// A box at the scheme point; lines of connectors do not count.
bool ComponentAt(const TTovalModel& model, int x, int y) {
  return std::any_of(model.ComponentList().begin(), model.ComponentList().end(),
                     [&](const auto& c) {
                       if (c->IsConnector())
                         return false;
                       const TRect r = c->Rect();
                       // Half-open test: a point on the right or bottom edge lies outside.
                       return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                     });
}

// A connector from comp into C; none where the connection rules forbid one, since a connector
// with an open end would only be reported and deleted later.
bool AddConnector(TExtractContext& context, TTovalComponent* comp) {
  TTovalComponent& C = context.C;
  if (!ConnectorMayStartAt(comp->TheType()) || !ConnectorMayEndAt(C.TheType()))
    return false;
  TTovalModel& model = *C.TheModel();
  TTovalComponent* connector = context.Create(comp->X(), comp->Y(), ctConnector);
  model.Connect(connector, comp, true);
  model.Connect(connector, &C, false);
  return true;
}

// Value, description and unit of a new component from its line among the command lines.
void TakeValueLine(const TExtractContext& context, TTovalComponent* comp, const std::string& name) {
  const int i = IndexOfpar(name, context.ParameterLines);
  if (i < 0)
    return;
  const std::string& line = context.ParameterLines[static_cast<size_t>(i)];
  const int q = PosAssignment(line);
  if (q <= 0)
    return;
  std::string value = line.substr(static_cast<size_t>(q));
  const size_t percent = value.find('%');
  std::string comment;
  if (percent != std::string::npos) {
    // The line "k = 0.5; % growth rate,1/d" gives expression 0.5, description "growth rate" and
    // unit "1/d"; rfind keeps earlier commas in the description, so "a,b,kg" splits into "a,b" and
    // "kg".
    comment = TrimBlanks(value.substr(percent + 1));
    value.resize(percent);
  }
  comp->SetExpression(DropFinalSemicolon(TrimBlanks(value)));
  // The comment is "description,unit"; without a comma it is all description.
  if (comment.empty())
    return;
  const size_t comma = comment.rfind(',');
  comp->SetDescription(comment.substr(0, comma));
  if (comma != std::string::npos)
    comp->SetTheUnit(comment.substr(comma + 1));
}

} // namespace

int PosAssignment(const std::string& line) {
  const size_t p = line.find('=');
  if (p == std::string::npos)
    return 0;
  // An '=' that is part of <=, >=, ==, ~= or their reversed forms is rejected, and only the first
  // '=' is examined. The result counts the characters up to and including it, e.g. 3 for "x = 3".
  auto isOperator = [](char c) { return c == '<' || c == '=' || c == '>' || c == '~'; };
  if (p > 0 && isOperator(line[p - 1]))
    return 0;
  if (p + 1 < line.size() && isOperator(line[p + 1]))
    return 0;
  return static_cast<int>(p + 1);
}

bool StartsWithWord(const std::string& word, const std::string& line) {
  if (!line.starts_with(word))
    return false;
  // The word must be followed by a non-word character or the end of the line, so "k" matches "k =
  // 1" but not "k2 = 1".
  return line.size() <= word.size() || !IsWordChar(line[word.size()]);
}

int IndexOfpar(std::string command, const std::vector<std::string>& str) {
  // Everything from the first '=' on is dropped, so a full line such as "k = 1" looks up "k"; an
  // '=' at position 0 is kept.
  if (const size_t eq = command.find('='); eq != std::string::npos && eq > 0)
    command = TrimBlanks(command.substr(0, eq));
  for (size_t i = 0; i < str.size(); ++i)
    if (StartsWithWord(command, str[i]))
      return static_cast<int>(i);
  return -1;
}

std::string FlowTerm(const TTovalComponent& P, bool flowsymbols) {
  // The flow's symbol is used when requested, when fromtoStatevar holds, or when a connector
  // carries the flow's value into a value-using component; otherwise its expression up to the
  // first ';' is inlined.
  if (flowsymbols || P.fromtoStatevar())
    return P.Symbol();
  TTovalModel& model = *P.TheModel();
  for (const TTovalComponent* c : model.Connections().Outgoing(model, &P))
    if (c->TheType() == ctConnector && c->aTo() && UsesValues(c->aTo()->TheType()))
      return P.Symbol();
  const std::string& e = P.Expression();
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

  std::string sum;
  for (size_t i = 0; i < inflows.size(); ++i)
    sum += (i == 0 ? " " : " +") + FlowTerm(*inflows[i], flowsymbols);
  for (const TTovalComponent* p : outflows) {
    const std::string term = FlowTerm(*p, flowsymbols);
    if (term.empty())
      continue;
    // Terms containing + or - are bracketed so that the minus applies to the whole term: inflows a
    // and b with outflow c-d give "a +b -(c-d)".
    if (term.find_first_of("-+") != std::string::npos)
      sum += " -(" + term + ")";
    else
      sum += " -" + term;
  }
  sum = TrimBlanks(sum);
  if (sum.empty())
    return "";

  std::string dimension;
  // Matrix models add the extent, e.g. (1:3) or (1:3,1:2); the column part is left out only when
  // there is exactly one column.
  if (model.IsMatrix()) {
    dimension = "(1:" + std::to_string(FNRows);
    if (FNCols != 1)
      dimension += ",1:" + std::to_string(FNCols);
    dimension += ")";
  }
  // Flow models give a derivative such as "N' = a +b"; other kinds give a step N(t+1) with the sum
  // passed through removet.
  if (model.ModelKind() == mkFlow)
    return FSymbol + dimension + "' = " + sum;
  return FSymbol + dimension + "(t+1) = " + model.removet(sum, true);
}

TTovalComponent* EnsureComponent(TExtractContext& context, int index, int offset, TComptype kind,
                                 const std::string& name) {
  TTovalComponent& C = context.C;
  TTovalModel& model = *C.TheModel();
  TTovalComponent* comp = model.FindComponent(name);
  const bool variable = kind == ctStatevar || kind == ctAuxilvar || kind == ctPermanentVar;
  // A user function with this name is changed into the requested variable kind instead of being
  // duplicated.
  if (comp && comp->TheType() == ctUserFunction && variable)
    comp = model.ChangeType(comp, kind);
  if (comp) {
    // An existing component adds one count for a new connector; none is added to C itself, and
    // none a second time.
    if (comp != &C && !HasConnector(model, comp, &C) && AddConnector(context, comp))
      context.Added += 1;
    return comp;
  }

  const int slot = StyleSlot(kind);
  // The grid has 18 cells per row, each the kind's style width plus 10 wide (160 without a style
  // slot), with rows 50 apart, and the search starts at cell index. With index 20 and width 100,
  // cell 20 is column 2 of row 1, at left + 220 and top + 50.
  const int spacing = (slot >= 0 ? model.Styles()[slot].width : 150) + 10;
  const int left = C.FromX() != NoCoord ? std::min(C.FromX(), C.X()) : C.X();
  const int top = C.Y() + offset;
  int x = left;
  int y = top;
  for (int cell = std::max(index, 0);; ++cell) {
    x = left + (cell % 18) * spacing;
    y = top + (cell / 18) * 50;
    if (!ComponentAt(model, x, y))
      break;
  }
  comp = context.Create(x, y, kind);
  comp->SetSymbol(name);
  TakeValueLine(context, comp, name);
  // Counts 2 for the component with its connector, or 1 when the rules allow no connector.
  context.Added += AddConnector(context, comp) ? 2 : 1;
  return comp;
}
