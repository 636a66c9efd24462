#include "scheme/model/model.h"

#include "scheme/components/components.h"
#include "scheme/model/document_link.h"
#include "scheme/model/host.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Switches recording off for a while without emptying the history.
class TUndoPause {
public:
  explicit TUndoPause(bool& flag) : FFlag(flag), FWas(flag) { FFlag = false; }
  ~TUndoPause() { FFlag = FWas; }
  TUndoPause(const TUndoPause&) = delete;
  TUndoPause& operator=(const TUndoPause&) = delete;

private:
  bool& FFlag;
  bool FWas;
};

void ClearError(TTovalComponent* c) {
  if (c)
    c->SetSyntaxError("");
}

// The information connectors from or to the components that go and not going themselves: with
// an open end they would be left behind as grey arrows that mean nothing.
std::vector<TTovalComponent*>
ConnectorsLeftBehind(const std::vector<std::unique_ptr<TTovalComponent>>& components,
                     const std::vector<TTovalComponent*>& going) {
  const std::unordered_set<const TTovalComponent*> gone(going.begin(), going.end());
  std::vector<TTovalComponent*> connectors;
  for (const auto& c : components)
    if (c->TheType() == ctConnector && !gone.contains(c.get()) &&
        (gone.contains(c->From()) || gone.contains(c->aTo())))
      connectors.push_back(c.get());
  return connectors;
}

} // namespace

void TTovalModel::DeleteComp(TTovalComponent* AComp) {
  if (!AComp)
    return;
  TUndoStep step(*this, "Delete");
  SaveUndo(AComp, uaDeleted);
  RemoveComp(AComp);
}

void TTovalModel::RemoveComp(TTovalComponent* AComp) {
  size_t index = AComp->FListIndex;
  if (index >= FComponents.size() || FComponents[index].get() != AComp)
    return;
  // Undo must not lose data that redo cannot bring back, so it does not ask.
  if (!FUndoing && AComp->HasData() && FDocumentLink->HasData(AComp->Symbol()) >= 0) {
    const std::string& s = AComp->Symbol();
    if (FHost->AskYesNo("Do you want to delete the data of \"" + s + "\" also?"))
      FDocumentLink->deletedata(s);
  }

  std::unique_ptr<TTovalComponent> owned = std::move(FComponents[index]);
  FComponents.erase(FComponents.begin() + static_cast<std::ptrdiff_t>(index));
  RenumberFrom(index);
  AComp->FListIndex = TTovalComponent::NotListed;
  GeometryChanged();
  UnindexSymbol(AComp, AComp->Symbol());
  FByKey.erase(AComp->FUndoKey);
  bool wasSelected = Selected() == AComp;
  std::erase(FSelectList, AComp);
  std::erase(FTempList, AComp);
  if (wasSelected)
    SelectionEmptied();

  for (const auto& p : FComponents) {
    if (p->aTo() == AComp) {
      p->SetaTo(nullptr);
      p->SetSyntaxError("");
      ClearError(p->From());
    }
    if (p->From() == AComp) {
      p->SetFrom(nullptr);
      p->SetSyntaxError("");
      ClearError(p->aTo());
    }
  }
  ClearError(AComp->aTo());
  ClearError(AComp->From());
  owned.reset();
  UpdateModelKind();
}

void TTovalModel::DeleteSelection() {
  if (FSelectList.size() == 1) {
    // The clouds at its ends and the connectors to or from it go with it, all in one undo step.
    TTovalComponent* c = FSelectList.front();
    TUndoStep step(*this, "Delete");
    for (TTovalComponent* connector : ConnectorsLeftBehind(FComponents, {c}))
      DeleteComp(connector);
    if (c->From() && c->From()->TheType() == ctCloud)
      DeleteComp(c->From());
    if (c->aTo() && c->aTo()->TheType() == ctCloud)
      DeleteComp(c->aTo());
    DeleteComp(c);
  } else if (FSelectList.size() > 1 && FHost->AskYesNo("OK to delete selection?")) {
    // The deletions join the step in which the selection was made.
    std::vector<TTovalComponent*> selection = FSelectList;
    TUndoStep step(*this, "Delete", TUndoStep::JoinLast);
    for (TTovalComponent* connector : ConnectorsLeftBehind(FComponents, selection))
      DeleteComp(connector);
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
      DeleteComp(*it);
  }
  FHost->UpdatePaintBox();
}

std::vector<TTovalComponent*> TTovalModel::IsolatedComponents() const {
  std::unordered_set<const TTovalComponent*> attached;
  for (const auto& c : FComponents) {
    attached.insert(c->From());
    attached.insert(c->aTo());
  }
  std::vector<TTovalComponent*> isolated;
  for (const auto& c : FComponents)
    if (!c->From() && !c->aTo() && !attached.contains(c.get()))
      isolated.push_back(c.get());
  return isolated;
}

void TTovalModel::DeleteIsolatedComponents(
    const std::function<bool(const TTovalComponent&)>& keep) {
  // Deleting an isolated component changes no other component's links.
  const std::vector<TTovalComponent*> isolated = IsolatedComponents();
  for (auto c = isolated.rbegin(); c != isolated.rend(); ++c)
    if (!keep || !keep(**c))
      DeleteComp(*c);
}

TTovalComponent* TTovalModel::ReplaceComp(TTovalComponent* AComp, TComptype aType) {
  if (!AComp)
    return nullptr;
  TUndoPause pause(FActiveUndo);
  std::vector<TTovalComponent*> links = Connectors(AComp, cAll);
  TTovalComponent* c = AddAt(AComp->X(), AComp->Y(), aType);
  if (c->IsConnector()) {
    c->SetFrom(AComp->From());
    c->SetaTo(AComp->aTo());
    NoteEnds(c);
  }
  for (TTovalComponent* p : links) {
    if (p->From() == AComp)
      p->SetFrom(c);
    if (p->aTo() == AComp)
      p->SetaTo(c);
    NoteEnds(p);
  }
  return c;
}

TTovalComponent* TTovalModel::ChangeType(TTovalComponent* Comp, TComptype newtype) {
  if (!Comp || newtype == Comp->TheType())
    return nullptr;
  SetSelected(nullptr);
  TUndoStep step(*this, "Change kind");
  // Recorded before the rewiring, so that undo knows what was attached to it.
  SaveUndo(Comp, uaDeleted);
  TTovalComponent* c = ReplaceComp(Comp, newtype);
  c->Assign(*Comp);
  RemoveComp(Comp);
  SaveUndo(c, uaCreated);
  return c;
}

TTovalComponent* TTovalModel::Selected() const {
  return FSelectList.size() == 1 ? FSelectList.front() : nullptr;
}

bool TTovalModel::IsSelected(const TTovalComponent* AComp) const {
  return std::find(FSelectList.begin(), FSelectList.end(), AComp) != FSelectList.end();
}

void TTovalModel::CommitEdits(TTovalComponent& comp, const TEditedTexts& texts) {
  comp.SetText(texts.Text);
  comp.SetSymbol(texts.Symbol);
  comp.SetExpression(texts.Expression);
}

void TTovalModel::SetSelected(TTovalComponent* Value) {
  TTovalComponent* s = Selected();
  if (s && Value != s)
    FHost->SelectionLeaving(*s);
  if (FSelectList.size() <= 1 && Value == Selected())
    return;
  FSelectList.clear();
  if (Value) {
    // What the selected component goes through next is undone as one step.
    TUndoStep step(*this, "Edit");
    SaveUndo(Value, uaChanged);
    FSelectList.push_back(Value);
    Value->Select(nullptr);
    return;
  }
  SelectionEmptied();
}

void TTovalModel::SelectionEmptied() {
  FDragging = false;
  FHost->SelectionCleared();
  FHost->SetStatusText("");
  FHost->UpdatePaintBox();
}

// With nothing selected, selecting one component is what SetSelected does.
void TTovalModel::MultiSelect(const std::vector<TTovalComponent*>& AList) {
  SetSelected(nullptr);
  TUndoStep step(*this, "Edit selection");
  for (TTovalComponent* c : AList) {
    if (!c || IsSelected(c))
      continue;
    SaveUndo(c, uaChanged);
    FSelectList.push_back(c);
    c->Select(nullptr);
  }
  FHost->UpdatePaintBox();
}
