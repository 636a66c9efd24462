/*
 * Decides whether a connector, flow or train may attach one of its ends to another component, and
 * attaches it. Connect asks CanConnect first and does nothing when it refuses. It then sets the
 * end and moves that end's coordinates to the point the target reports. A start is fitted toward
 * the connecting component's end point, and an end toward its start.
 */
#include "scheme/model.h"

#include "scheme/components.h"

namespace {

bool IsFlowKind(TComptype t) {
  return t == ctFlow || t == ctTrain;
}

bool IsValueKind(TComptype t) {
  return t == ctAuxilvar || t == ctParameter || t == ctExternvar || t == ctPermanentVar ||
         t == ctUserFunction;
}

} // namespace

bool TTovalModel::CanConnect(const TTovalComponent* Connector, const TTovalComponent* Comp,
                             bool aFrom) const {
  if (!Connector || !Comp || Connector == Comp)
    return false;
  TComptype c = Connector->TheType();
  TComptype t = Comp->TheType();
  if (t == ctConnector || !IsConnectingKind(c))
    return false;
  if (c == ctConnector && !aFrom && t == ctStatevar)
    return false;
  if (c == ctConnector && t == ctCloud)
    return false;
  if (IsFlowKind(c) && IsValueKind(t))
    return false;
  // Parameters, external variables and user functions take no incoming end.
  if (!aFrom && (t == ctParameter || t == ctExternvar || t == ctUserFunction))
    return false;
  // Model equations can only be a target, never a start.
  if (aFrom && t == ctModelEquations)
    return false;
  if (IsFlowKind(c) && IsFlowKind(t))
    return false;
  if (t != ctCloud)
    return true;
  // A cloud serves exactly one flow or train.
  int attachments = 0;
  bool onlyConnector = true;
  // Counts every end, start or target, of any component that already rests on this cloud.
  for (const auto& p : FComponents) {
    for (const TTovalComponent* end : {p->From(), p->aTo()}) {
      if (end != Comp)
        continue;
      ++attachments;
      onlyConnector = onlyConnector && p.get() == Connector;
    }
  }
  // A free cloud is allowed, and so is one held only by this same component. For example, a flow
  // whose start is on the cloud passes when its target tries it too: one attachment, and it is the
  // connector itself.
  return attachments == 0 || (attachments == 1 && onlyConnector);
}

void TTovalModel::Connect(TTovalComponent* Connector, TTovalComponent* Comp, bool aFrom) {
  if (!CanConnect(Connector, Comp, aFrom))
    return;
  if (aFrom) {
    Connector->SetFrom(Comp);
    TPoint p = Comp->ConnectPoint({Connector->X(), Connector->Y()});
    Connector->SetFromX(p.x);
    Connector->SetFromY(p.y);
    return;
  }
  // A target that changes has its syntax error cleared.
  if (Connector->aTo() != Comp)
    Comp->SetSyntaxError("");
  Connector->SetaTo(Comp);
  TPoint p = Comp->ConnectPoint({Connector->FromX(), Connector->FromY()});
  Connector->SetX(p.x);
  Connector->SetY(p.y);
}
