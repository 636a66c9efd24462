#include "scheme/model/model.h"

#include "scheme/components/components.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

bool IsValueKind(TComptype t) {
  return t == ctAuxilvar || t == ctParameter || t == ctExternvar || t == ctPermanentVar ||
         t == ctUserFunction;
}

bool IsCloud(const TTovalComponent* end) {
  return end && end->TheType() == ctCloud;
}

} // namespace

// The components holding each cloud, one entry per attached end, so that the rule "a cloud serves
// one flow" needs no walk over the scheme. Connect reports the ends it sets; every other writer
// of ends reshapes the component as well, which the model hears of; a component appended is
// taken in, any other change of the list starts over.
class TCloudTies {
public:
  void Invalidate() { FValid = false; }

  const std::vector<const TTovalComponent*>& Holders(const TTovalModel& model,
                                                     const TTovalComponent* cloud) {
    if (!FValid)
      Rebuild(model);
    auto it = FHolders.find(cloud);
    return it == FHolders.end() ? None : it->second;
  }

  void Changed(const TTovalModel& model, const TTovalComponent& comp) {
    if (!FValid)
      return;
    const int i = model.ListIndex(&comp);
    if (IsAppended(model, i))
      FEnds.push_back({&comp});
    if (i < 0 || static_cast<size_t>(i) >= FEnds.size() || FEnds[i].Comp != &comp) {
      FValid = false;
      return;
    }
    TEnds& was = FEnds[i];
    if (was.From == comp.From() && was.aTo == comp.aTo())
      return;
    Release(was);
    was = EndsOf(comp);
    Hold(was);
  }

private:
  // The ends as last seen; whether they were clouds is kept, as the ends are only compared.
  struct TEnds {
    const TTovalComponent* Comp = nullptr;
    const TTovalComponent* From = nullptr;
    const TTovalComponent* aTo = nullptr;
    bool FromCloud = false;
    bool ToCloud = false;
  };

  static TEnds EndsOf(const TTovalComponent& c) {
    return {&c, c.From(), c.aTo(), IsCloud(c.From()), IsCloud(c.aTo())};
  }

  bool IsAppended(const TTovalModel& model, int i) const {
    return i >= 0 && static_cast<size_t>(i) == FEnds.size() && model.Count() == i + 1;
  }

  void Rebuild(const TTovalModel& model) {
    FEnds.clear();
    FHolders.clear();
    for (const auto& c : model.ComponentList())
      Hold(FEnds.emplace_back(EndsOf(*c)));
    FValid = true;
  }

  void Hold(const TEnds& e) {
    if (e.FromCloud)
      FHolders[e.From].push_back(e.Comp);
    if (e.ToCloud)
      FHolders[e.aTo].push_back(e.Comp);
  }

  void Release(const TEnds& e) {
    if (e.FromCloud)
      Drop(e.From, e.Comp);
    if (e.ToCloud)
      Drop(e.aTo, e.Comp);
  }

  void Drop(const TTovalComponent* cloud, const TTovalComponent* by) {
    auto it = FHolders.find(cloud);
    if (it == FHolders.end())
      return;
    auto& holders = it->second;
    if (auto h = std::find(holders.begin(), holders.end(), by); h != holders.end())
      holders.erase(h);
  }

  static inline const std::vector<const TTovalComponent*> None;
  bool FValid = false;
  std::vector<TEnds> FEnds; // in list order as at the last rebuild
  std::unordered_map<const TTovalComponent*, std::vector<const TTovalComponent*>> FHolders;
};

TCloudTies& TTovalModel::CloudTies() const {
  if (!FCloudTies)
    FCloudTies = std::make_shared<TCloudTies>();
  return *FCloudTies;
}

void TTovalModel::NoteEnds(const TTovalComponent* comp) {
  if (!FCloudTies)
    return;
  if (comp)
    FCloudTies->Changed(*this, *comp);
  else
    FCloudTies->Invalidate();
}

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
  if (!aFrom && (t == ctParameter || t == ctExternvar || t == ctUserFunction))
    return false;
  if (aFrom && t == ctModelEquations)
    return false;
  if (IsFlowKind(c) && IsFlowKind(t))
    return false;
  if (t != ctCloud)
    return true;
  // A cloud serves exactly one flow or train.
  const auto& holders = CloudTies().Holders(*this, Comp);
  return holders.empty() || (holders.size() == 1 && holders.front() == Connector);
}

void TTovalModel::Connect(TTovalComponent* Connector, TTovalComponent* Comp, bool aFrom) {
  if (!CanConnect(Connector, Comp, aFrom))
    return;
  if (aFrom) {
    Connector->SetFrom(Comp);
    NoteEnds(Connector);
    TPoint p = Comp->ConnectPoint({Connector->X(), Connector->Y()});
    Connector->SetFromX(p.x);
    Connector->SetFromY(p.y);
    return;
  }
  if (Connector->aTo() != Comp)
    Comp->SetSyntaxError("");
  Connector->SetaTo(Comp);
  NoteEnds(Connector);
  TPoint p = Comp->ConnectPoint({Connector->FromX(), Connector->FromY()});
  Connector->SetX(p.x);
  Connector->SetY(p.y);
}
