// Keeping connectors, flows and trains attached to the border of what they join.
#include "scheme/components/components.h"
#include "scheme/draw/draw_helpers.h"
#include "scheme/geometry/geometry_index.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The component near a point: the corners of the square of half-side 18 around it, as screen
// positions.
TTovalComponent* NearPoint(TTovalModel& model, int x, int y, const TTovalComponent* self) {
  const TZoomCanvas& zc = model.ZoomCanvas();
  return model.GetatRect(zc.X2Scrn(geometry::Add(x, -18)), zc.Y2Scrn(geometry::Add(y, -18)),
                         zc.X2Scrn(geometry::Add(x, 18)), zc.Y2Scrn(geometry::Add(y, 18)), self);
}

bool IsFlowKind(const TTovalComponent* c) {
  return ::IsFlowKind(c->TheType());
}

// Recomputes the attached end points from the present shapes and positions.
void RefreshEnds(TTovalModel& model, TTovalComponent& c) {
  if (c.From())
    model.Connect(&c, c.From(), true);
  if (c.aTo())
    model.Connect(&c, c.aTo(), false);
}

// Flows joining the same two components are pulled apart: each later one by 22 away from an
// earlier flow, the earlier one by 21 the other way, across the earlier flow's direction.
void SeparateParallelFlows(TTovalModel& model) {
  // Components joining the same two ends, in either direction, grouped in list order.
  struct TJoin {
    const void* A;
    const void* B;
    TTovalComponent* Comp;
  };
  std::vector<TJoin> joins;
  for (const auto& c : model.ComponentList()) {
    if (!c->From() || !c->aTo())
      continue;
    const void* a = std::min<const void*>(c->From(), c->aTo(), std::less<>());
    const void* b = std::max<const void*>(c->From(), c->aTo(), std::less<>());
    joins.push_back({a, b, c.get()});
  }
  std::stable_sort(joins.begin(), joins.end(), [](const TJoin& x, const TJoin& y) {
    return std::less<>()(x.A, y.A) || (x.A == y.A && std::less<>()(x.B, y.B));
  });
  for (size_t first = 0; first < joins.size();) {
    size_t last = first + 1;
    while (last < joins.size() && joins[last].A == joins[first].A &&
           joins[last].B == joins[first].B)
      ++last;
    int64_t earlierAcross[2] = {0, 0}; // flows before this member lying (0) and upright (1)
    for (size_t i = first; i < last && last - first > 1; ++i) {
      TTovalComponent* c = joins[i].Comp;
      int64_t sx = 22 * earlierAcross[1];
      int64_t sy = 22 * earlierAcross[0];
      if (IsFlowKind(c)) {
        bool lying =
            std::llabs(int64_t{c->FromY()} - c->Y()) < std::llabs(int64_t{c->FromX()} - c->X());
        int64_t later = static_cast<int64_t>(last - i - 1);
        (lying ? sy : sx) -= 21 * later;
        ++earlierAcross[lying ? 0 : 1];
      }
      c->SetX(geometry::Add(c->X(), sx));
      c->SetFromX(geometry::Add(c->FromX(), sx));
      c->SetY(geometry::Add(c->Y(), sy));
      c->SetFromY(geometry::Add(c->FromY(), sy));
    }
    first = last;
  }
}

// Connectors end at the valves where the flows will be drawn, not where they were drawn last.
void PlaceValves(TTovalModel& model) {
  for (const auto& c : model.ComponentList())
    if (IsFlowKind(c.get()))
      PlaceValve(static_cast<TFlow&>(*c));
}

// A connector's end on a valve moves with the valve, and its other end turns to face it; a
// few rounds settle both, so a later update finds nothing left to move.
void ReachMovedValves(TTovalModel& model) {
  for (const auto& c : model.ComponentList()) {
    if (c->TheType() != ctConnector)
      continue;
    const bool fromFlow = c->From() && IsFlowKind(c->From());
    const bool toFlow = c->aTo() && IsFlowKind(c->aTo());
    if (!fromFlow && !toFlow)
      continue;
    for (int round = 0; round < 3; ++round) {
      const TRect before{c->FromX(), c->FromY(), c->X(), c->Y()};
      RefreshEnds(model, *c);
      if (before == TRect{c->FromX(), c->FromY(), c->X(), c->Y()})
        break;
    }
  }
}

} // namespace

void TTovalComponent::CheckConnect() {
  if (!IsConnector())
    return;
  TTovalModel& model = *FTheModel;
  if (FFrom)
    model.Connect(this, FFrom, true);
  else if (TTovalComponent* c = NearPoint(model, FFromX, FFromY, this))
    model.Connect(this, c, true);
  if (FTo) {
    model.Connect(this, FTo, false);
    return;
  }
  TTovalComponent* c = NearPoint(model, FX, FY, this);
  if (c && c != FFrom)
    model.Connect(this, c, false);
}

void TTovalModel::UpdateConnections() {
  // Styles, undo and reading change shapes and positions past the setters.
  if (FHitIndex)
    FHitIndex->Verify(*this);
  PlaceValves(*this);
  for (size_t i = 0; i < FComponents.size(); ++i)
    FComponents[i]->CheckConnect();
  for (size_t i = 0; i < FComponents.size(); ++i)
    RefreshEnds(*this, *FComponents[i]);
  SeparateParallelFlows(*this);
  PlaceValves(*this);
  ReachMovedValves(*this);
}
