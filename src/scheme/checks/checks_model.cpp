/*
 * Provides list positions, the current connection index and the error walk for the model.
 * Connections rebuilds the index when it is stale or no longer matches, except inside a
 * TIndexedWalk. NextError checks components from FCurrErr onward under such a walk and stops at
 * the first one whose HasError reports a finding.
 */
#include "scheme/checks/checks.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>

int TTovalModel::ListIndex(const TTovalComponent* comp) const {
  if (!comp || comp->FListIndex == TTovalComponent::NotListed)
    return -1;
  return static_cast<int>(comp->FListIndex);
}

uint64_t TTovalModel::UndoKey(const TTovalComponent* comp) const {
  return comp ? comp->FUndoKey : 0;
}

const TConnectionIndex& TTovalModel::Connections() {
  if (!FConnections)
    FConnections = std::make_shared<TConnectionIndex>();
  const bool trusted = FIndexedWalks > 0 && !FConnectionsStale;
  // Inside a walk, an index that is not stale is reused without comparison; otherwise it is
  // rebuilt when marked stale or when Matches fails.
  if (!trusted && (FConnectionsStale || !FConnections->Matches(*this)))
    FConnections->Build(*this);
  FConnectionsStale = false;
  return *FConnections;
}

TTovalError TTovalModel::FirstError() {
  FCurrErr = 0;
  FIsStochastic = false;
  return NextError(0);
}

TTovalError TTovalModel::NextError(int shift) {
  TTovalError result;
  const int last = std::max(Count() - 1, 0);
  // The shift moves the resume position, clamped between 0 and the last component: with 5
  // components and a position of 4, a shift of 3 stays at 4.
  if (shift < 0)
    FCurrErr = std::max(FCurrErr + shift, 0);
  else if (shift > 0)
    FCurrErr = std::min(FCurrErr + shift, last);
  TIndexedWalk walk(*this);
  while (FCurrErr >= 0 && FCurrErr < Count()) {
    TTovalComponent* c = Components(FCurrErr);
    // Clearing the cached expression result makes each component's expression be examined again.
    c->SetSyntaxError("");
    TTovalError found;
    const bool hasError = c->HasError(found);
    // A connector's check may delete duplicates before it in the list.
    const int index = ListIndex(c);
    // The walk resumes just after the component's current position, which may have moved if its
    // check deleted components.
    FCurrErr = index >= 0 ? index + 1 : FCurrErr;
    if (!hasError)
      continue;
    result = found;
    result.Founderr = true;
    SetSelected(c);
    break;
  }
  return result;
}
