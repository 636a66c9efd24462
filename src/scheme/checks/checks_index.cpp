/*
 * Builds and queries the connection index. For each listed component it holds, by list position,
 * the components pointing to it and from it, plus the state variables in list order and by symbol.
 * Build walks the model's component list once. Matches compares a recorded slot per component, and
 * the state variable symbols in order, to decide whether the index still describes the model.
 * TIndexedWalk brings the index up to date and then lets the model skip that comparison while the
 * walk lasts.
 */
#include "scheme/checks/checks.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

// This list is returned for components that are not listed or were added after the last build, so
// callers get an empty list instead of an out-of-range access.
const std::vector<TTovalComponent*> TConnectionIndex::None;

const char* ErrKindName(TErrKind kind) {
  switch (kind) {
  case ekOther:
    return "ekOther";
  case ekSymbol:
    return "ekSymbol";
  case ekExpression:
    return "ekExpression";
  case ekDelete:
    return "ekDelete";
  case ekData:
    return "ekData";
  }
  // This line is reached only for values outside the enumerators.
  return "ekOther";
}

bool IsVarLike(TComptype kind) {
  switch (kind) {
  case ctStatevar:
  case ctAuxilvar:
  case ctParameter:
  case ctExternvar:
  case ctFlow:
  case ctPermanentVar:
  case ctUserFunction:
    return true;
  default:
    return false;
  }
}

const std::vector<TTovalComponent*>& TConnectionIndex::Incoming(const TTovalModel& model,
                                                                const TTovalComponent* comp) const {
  const int i = model.ListIndex(comp);
  // ListIndex gives -1 for a null or unlisted component, and a position at or past the stored
  // lists means the component was added since the last build.
  if (i < 0 || static_cast<size_t>(i) >= FIncoming.size())
    return None;
  return FIncoming[static_cast<size_t>(i)];
}

const std::vector<TTovalComponent*>& TConnectionIndex::Outgoing(const TTovalModel& model,
                                                                const TTovalComponent* comp) const {
  const int i = model.ListIndex(comp);
  if (i < 0 || static_cast<size_t>(i) >= FOutgoing.size())
    return None;
  return FOutgoing[static_cast<size_t>(i)];
}

TTovalComponent* TConnectionIndex::StatevarNamed(const std::string& symbol) const {
  auto it = FStatevarBySymbol.find(symbol);
  return it == FStatevarBySymbol.end() ? nullptr : it->second;
}

// Compares pointers only: a stored component may be gone already.
bool TConnectionIndex::Matches(const TTovalModel& model) const {
  const auto& comps = model.ComponentList();
  if (comps.size() != FSlots.size())
    return false;
  size_t statevar = 0;
  for (size_t i = 0; i < comps.size(); ++i) {
    const TTovalComponent* c = comps[i].get();
    const TSlot& slot = FSlots[i];
    if (slot.Comp != c || slot.From != c->From() || slot.aTo != c->aTo() ||
        slot.Kind != c->TheType())
      return false;
    if (c->TheType() != ctStatevar)
      continue;
    // A state variable renamed since the build also makes the index stale, because the symbols
    // feed the by-name look-up.
    if (statevar >= FStatevarSymbols.size() || FStatevarSymbols[statevar] != c->Symbol())
      return false;
    ++statevar;
  }
  return true;
}

void TConnectionIndex::Build(const TTovalModel& model) {
  const auto& comps = model.ComponentList();
  FSlots.clear();
  FIncoming.assign(comps.size(), {});
  FOutgoing.assign(comps.size(), {});
  FStatevars.clear();
  FStatevarSymbols.clear();
  FStatevarBySymbol.clear();
  FLongestStatevar = 0;
  for (const auto& owned : comps) {
    TTovalComponent* c = owned.get();
    FSlots.push_back({c, c->From(), c->aTo(), c->TheType()});
    // Ends outside the model have a ListIndex of -1 and are not recorded.
    if (const int from = model.ListIndex(c->From()); from >= 0)
      FOutgoing[static_cast<size_t>(from)].push_back(c);
    if (const int to = model.ListIndex(c->aTo()); to >= 0)
      FIncoming[static_cast<size_t>(to)].push_back(c);
    if (c->TheType() != ctStatevar)
      continue;
    FStatevars.push_back(c);
    FStatevarSymbols.push_back(c->Symbol());
    // try_emplace keeps the first state variable when two share a symbol, so StatevarNamed returns
    // the earliest listed one.
    FStatevarBySymbol.try_emplace(c->Symbol(), c);
    // The longest symbol bounds how far StatevarWithTime looks back before each "(t)".
    FLongestStatevar = std::max(FLongestStatevar, c->Symbol().size());
  }
}

TIndexedWalk::TIndexedWalk(TTovalModel& model) : FModel(model) {
  // The index is brought up to date before the walk starts trusting it.
  FModel.Connections();
  FModel.BeginIndexedWalk();
}

TIndexedWalk::~TIndexedWalk() {
  FModel.EndIndexedWalk();
}
