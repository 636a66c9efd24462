// The undo ring and its steps: recording, undoing and redoing components.
#include "scheme/model/undo.h"

#include "scheme/components/components.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cassert>

namespace {

// The operations that undo runs record nothing themselves.
class TUndoing {
public:
  // Sets the flag for the guard's lifetime; the destructor writes false rather than the earlier
  // value.
  explicit TUndoing(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TUndoing() { FFlag = false; }
  TUndoing(const TUndoing&) = delete;
  TUndoing& operator=(const TUndoing&) = delete;

private:
  bool& FFlag;
};

} // namespace

void TTovalComponent::SaveToUndo(TUndoRec& rec) const {
  rec.X = FX;
  rec.Y = FY;
  rec.FromX = FFromX;
  rec.FromY = FFromY;
  // The ends are saved both by symbol and by undo key; RestoreFromUndo reads only the keys.
  rec.From = FFrom ? FFrom->Symbol() : std::string();
  rec.aTo = FTo ? FTo->Symbol() : std::string();
  rec.FromKey = FFrom ? FFrom->FUndoKey : 0;
  rec.ToKey = FTo ? FTo->FUndoKey : 0;
  rec.TheType = FTheType;
  rec.Text = FText;
  rec.Expression = FExpression;
  rec.Expression2 = FExpression2;
  rec.Description = FDescription;
  rec.Symbol = FSymbol;
  rec.NCols = FNCols;
  rec.NRows = FNRows;
  rec.TheUnit = FUnit;
  rec.Visible = FVisible;
  rec.HasData = FHasData;
  // These fields are filled only by TExternvar and TConnector after calling this base method;
  // other kinds keep the defaults, so their snapshots compare equal on them.
  rec.OutsideRange = tsNoCycle;
  rec.FromHelp = {0, 0};
  rec.ToHelp = {0, 0};
  rec.Key = FUndoKey;
}

void TTovalComponent::RestoreFromUndo(const TUndoRec& rec) {
  FX = rec.X;
  FY = rec.Y;
  FFromX = rec.FromX;
  FFromY = rec.FromY;
  FNRows = rec.NRows;
  FNCols = rec.NCols;
  // The ends are found by identity: a symbol may have changed or be shared.
  FFrom = FTheModel->FindByUndoKey(rec.FromKey);
  FTo = FTheModel->FindByUndoKey(rec.ToKey);
  SetText(rec.Text);
  // If another component now holds the recorded symbol, this one keeps its current symbol rather
  // than sharing it.
  if (FTheModel->IsUnique(rec.Symbol, this))
    SetSymbol(rec.Symbol);
  SetExpression(rec.Expression);
  FExpression2 = rec.Expression2;
  FDescription = rec.Description;
  FHasData = rec.HasData;
  FUnit = rec.TheUnit;
  FVisible = rec.Visible;
  GeometryChanged();
}

void TConnector::SaveToUndo(TUndoRec& rec) const {
  TTovalComponent::SaveToUndo(rec);
  rec.FromHelp = {FFromHelpXOff, FFromHelpYOff};
  rec.ToHelp = {FHelpXOff, FHelpYOff};
}

void TConnector::RestoreFromUndo(const TUndoRec& rec) {
  TTovalComponent::RestoreFromUndo(rec);
  SetHelpOffsets(rec.FromHelp.x, rec.FromHelp.y, rec.ToHelp.x, rec.ToHelp.y);
  GeometryChanged();
}

void TExternvar::SaveToUndo(TUndoRec& rec) const {
  TTovalComponent::SaveToUndo(rec);
  rec.OutsideRange = FOutsideRange;
}

void TExternvar::RestoreFromUndo(const TUndoRec& rec) {
  TTovalComponent::RestoreFromUndo(rec);
  FOutsideRange = rec.OutsideRange;
}

void TTovalModel::SetActiveUndo(bool Value) {
  FActiveUndo = Value;
  // Turning recording off empties the ring: with first, current and last on one slot, there is
  // nothing to undo or redo.
  if (!Value)
    FCurrUndo = FLastUndo = FFirstUndo;
}

std::vector<TUndoLink> TTovalModel::AttachedLinks(const TTovalComponent* Comp) const {
  std::vector<TUndoLink> links;
  for (const auto& p : FComponents) {
    if (p->From() == Comp)
      links.push_back({p->FUndoKey, true});
    if (p->aTo() == Comp)
      links.push_back({p->FUndoKey, false});
  }
  return links;
}

// Only deletions keep the attached links; other records clear them, so two snapshots of an
// unchanged component compare equal in ForgetUnchangedStep.
void TTovalModel::FillRecord(TUndoRec& rec, TTovalComponent* Comp) {
  Comp->SaveToUndo(rec);
  rec.Attached.clear();
  if (rec.Action == uaDeleted)
    rec.Attached = AttachedLinks(Comp);
}

TUndoStep::TUndoStep(TTovalModel& model, const char* name, TStart start) : FModel(model) {
  // Only the outermost step sets the name and the numbering; a nested step just raises the depth,
  // and its records join the outer step.
  if (FModel.FStepDepth++ > 0)
    return;
  FModel.FStepName = name;
  // With JoinLast the flag stays false, so the first record reuses the current FUndoNr, and undo
  // takes it together with the step recorded before.
  FModel.FStepUnnumbered = start == NewStep;
}

TUndoStep::~TUndoStep() {
  assert(FModel.FStepDepth > 0 && "undo steps close in the order they opened");
  --FModel.FStepDepth;
}

void TTovalModel::SaveUndo(TTovalComponent* Comp, TUndoAction Action) {
  if (!Comp || !FActiveUndo || FUndoing)
    return;
  // A record made outside any step opens its own "Edit" step and recurses once, now at depth 1.
  if (FStepDepth == 0) {
    TUndoStep own(*this, "Edit");
    SaveUndo(Comp, Action);
    return;
  }
  // When the ring wraps onto FFirstUndo, the oldest record is dropped by advancing it; the
  // FFirstUndo slot itself is never replayed, as undo stops on reaching it.
  FCurrUndo = NextSlot(FCurrUndo);
  if (FCurrUndo == FFirstUndo)
    FFirstUndo = NextSlot(FFirstUndo);
  // A new edit ends the redo history: the steps beyond it no longer fit the scheme.
  FLastUndo = FCurrUndo;
  // Numbered by its first record, so that a step without records takes no number.
  if (FStepUnnumbered) {
    ++FUndoNr;
    FStepUnnumbered = false;
  }
  TUndoRec& rec = FUndoList[static_cast<size_t>(FCurrUndo)];
  // The slot may hold an old record; resetting it keeps no field of that record alive.
  rec = TUndoRec{};
  rec.Undonr = FUndoNr;
  rec.Action = Action;
  rec.Step = FStepName;
  FillRecord(rec, Comp);
}

std::string TTovalModel::UndoName() const {
  return CanUndo() ? FUndoList[static_cast<size_t>(FCurrUndo)].Step : std::string();
}

std::string TTovalModel::RedoName() const {
  if (!CanRedo())
    return {};
  // A step that joined the one before carries its own name on its last records.
  int slot = NextSlot(FCurrUndo);
  // The walk ends on the last record with the same number; its Step is the name set by the part
  // recorded latest.
  const int n = FUndoList[static_cast<size_t>(slot)].Undonr;
  while (slot != FLastUndo && FUndoList[static_cast<size_t>(NextSlot(slot))].Undonr == n)
    slot = NextSlot(slot);
  return FUndoList[static_cast<size_t>(slot)].Step;
}

void TTovalModel::ForgetUnchangedStep(TTovalComponent* Comp) {
  if (!Comp || !FActiveUndo || FUndoing || !CanUndo())
    return;
  const TUndoRec& rec = FUndoList[static_cast<size_t>(FCurrUndo)];
  if (rec.Action != uaChanged || rec.Key != Comp->FUndoKey || rec.Undonr != FUndoNr)
    return;
  // Only a step of this one record: the others of a longer step may record real changes.
  const int before = PrevSlot(FCurrUndo);
  // The current record is alone in its step when the slot before it is the sentinel or carries
  // another number.
  if (FCurrUndo != NextSlot(FFirstUndo) &&
      FUndoList[static_cast<size_t>(before)].Undonr == rec.Undonr)
    return;
  TUndoRec present;
  present.Undonr = rec.Undonr;
  present.Action = rec.Action;
  present.Step = rec.Step;
  FillRecord(present, Comp);
  // If the component still matches its snapshot, the record is dropped; FLastUndo moves back too,
  // so the redo history goes with it.
  if (!(present == rec))
    return;
  FCurrUndo = FLastUndo = before;
}

void TTovalModel::ShowRestored(TTovalComponent* C) {
  if (C != Selected())
    return;
  FHost->SelectedRestored(*C);
  TComptype t = C->TheType();
  // Connectors, clouds and text-only components get no "symbol = " status line.
  if (t != ctConnector && t != ctCloud && t != ctTextOnly)
    FHost->SetStatusText(C->Symbol() + " = ");
}

TTovalComponent* TTovalModel::Recreate(TUndoRec& rec) {
  TTovalComponent* c = AddAt(rec.X, rec.Y, rec.TheType);
  // The re-created component takes its recorded key unless another holds it, so records that name
  // it by key find it again.
  if (rec.Key && !FByKey.contains(rec.Key)) {
    FByKey.erase(c->FUndoKey);
    c->FUndoKey = rec.Key;
    FByKey[rec.Key] = c;
  }
  // The automatic symbol was never the user's: no renaming of references to it.
  c->StoreSymbol(rec.Symbol);
  c->RestoreFromUndo(rec);
  for (const TUndoLink& link : rec.Attached) {
    TTovalComponent* p = FindByUndoKey(link.Key);
    if (!p || p == c)
      continue;
    // Only empty ends are filled, so a component rewired since keeps its new end.
    if (link.AtStart && !p->From())
      p->SetFrom(c);
    if (!link.AtStart && !p->aTo())
      p->SetaTo(c);
    NoteEnds(p);
  }
  c->CheckConnect();
  return c;
}

void TTovalModel::Forget(TUndoRec& rec, TTovalComponent* C) {
  if (!C)
    return;
  FillRecord(rec, C);
  // The record serves both directions: it must re-create the component with its links.
  rec.Attached = AttachedLinks(C);
  RemoveComp(C);
}

void TTovalModel::UndoOne(TUndoRec& rec, bool Redo) {
  // Null when the component is gone; a change record for it is then skipped.
  TTovalComponent* c = FindByUndoKey(rec.Key);
  switch (rec.Action) {
  case uaChanged: {
    if (!c)
      return;
    TUndoRec present;
    present.Undonr = rec.Undonr;
    present.Action = rec.Action;
    present.Step = rec.Step;
    FillRecord(present, c);
    SetSelected(c);
    c->RestoreFromUndo(rec);
    // The record now holds the state just replaced, so the same call in the other direction swaps
    // it back. Example: moved from X 10 to 50, undo sets 10 and keeps 50 for redo.
    rec = std::move(present);
    ShowRestored(c);
    return;
  }
  case uaDeleted:
    if (Redo)
      Forget(rec, c);
    else
      Recreate(rec);
    return;
  case uaCreated:
    if (Redo)
      Recreate(rec);
    else
      Forget(rec, c);
    return;
  }
}

void TTovalModel::Undo(bool Redo) {
  if (Redo ? !CanRedo() : !CanUndo())
    return;
  // Clearing the selection before the guard lets the host hand back its edited texts before any
  // record is replayed.
  SetSelected(nullptr);
  TUndoing undoing(FUndoing);
  if (Redo) {
    // Redo replays the records of one number forward in recorded order; undo replays them backward
    // from FCurrUndo, so a step's later records are reversed first.
    FCurrUndo = NextSlot(FCurrUndo);
    int n = FUndoList[static_cast<size_t>(FCurrUndo)].Undonr;
    UndoOne(FUndoList[static_cast<size_t>(FCurrUndo)], true);
    while (FCurrUndo != FLastUndo &&
           FUndoList[static_cast<size_t>(NextSlot(FCurrUndo))].Undonr == n) {
      FCurrUndo = NextSlot(FCurrUndo);
      UndoOne(FUndoList[static_cast<size_t>(FCurrUndo)], true);
    }
  } else {
    int n = FUndoList[static_cast<size_t>(FCurrUndo)].Undonr;
    do {
      UndoOne(FUndoList[static_cast<size_t>(FCurrUndo)], false);
      FCurrUndo = PrevSlot(FCurrUndo);
    } while (FCurrUndo != FFirstUndo && FUndoList[static_cast<size_t>(FCurrUndo)].Undonr == n);
  }
  // The connections are updated both before and after the repaint request.
  UpdateConnections();
  FHost->UpdatePaintBox();
  UpdateConnections();
}
