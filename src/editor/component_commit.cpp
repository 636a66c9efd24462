// Writing the component dialog's values back into the component, as one undo step.
#include "editor/component_commit.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <cassert>

namespace {

void WriteEnd(TTovalModel& model, TTovalComponent& comp, bool atStart, TTovalComponent* chosen) {
  TTovalComponent* current = atStart ? comp.From() : comp.aTo();
  if (chosen == current)
    return;
  // Unchanged ends return above, so a null chosen reaching the detach branch means current is
  // non-null when it is dereferenced.
  if (chosen) {
    model.Connect(&comp, chosen, atStart);
    return;
  }
  current->SetSyntaxError("");
  comp.SetSyntaxError("");
  if (atStart)
    comp.SetFrom(nullptr);
  else
    comp.SetaTo(nullptr);
  model.GeometryChanged(&comp);
  model.InvalidateConnections();
}

} // namespace

// The outside range is compared only for external variables, and the matrix size counts only when
// the dialog's matrix switch is on.
bool ChangesComponent(const TComponentValues& v, const TTovalComponent& comp) {
  if (v.Expression != comp.Expression() || v.Expression2 != comp.Expression2() ||
      v.Unit != comp.TheUnit() || v.Description != comp.Description() ||
      v.Symbol != comp.Symbol() || v.HasData != comp.HasData())
    return true;
  if (v.From != comp.From() || v.To != comp.aTo() || v.ResetCurve)
    return true;
  if (comp.TheType() == ctExternvar &&
      v.Outside != static_cast<const TExternvar&>(comp).OutsideRange())
    return true;
  return v.IsMatrix && (v.NRows != comp.NRows() || v.NCols != comp.NCols());
}

void CommitComponent(TTovalModel& model, TTovalComponent& comp, const TComponentValues& values) {
  assert(model.ListIndex(&comp) >= 0 && "the component belongs to the model");
  TUndoStep step(model, "Edit component");
  // An undo record is taken only when the component was already selected and something would
  // change, and before any setter, so it holds the old values.
  const bool recorded = model.Selected() == &comp && ChangesComponent(values, comp);
  if (recorded)
    model.SaveUndo(&comp, uaChanged);
  model.SetSelected(&comp);
  comp.SetExpression(values.Expression);
  comp.SetExpression2(values.Expression2);
  comp.SetTheUnit(values.Unit);
  comp.SetDescription(values.Description);
  comp.SetSymbol(values.Symbol);
  if (comp.TheType() == ctExternvar)
    static_cast<TExternvar&>(comp).SetOutsideRange(values.Outside);
  // The start is written before the end, each through WriteEnd, which skips an end that is
  // unchanged.
  WriteEnd(model, comp, true, values.From);
  WriteEnd(model, comp, false, values.To);
  if (values.ResetCurve && comp.TheType() == ctConnector)
    static_cast<TConnector&>(comp).SetDefaultCurve(true);
  comp.SetHasData(values.HasData);
  // The matrix switch belongs to the model; the sizes are written only when the model is a matrix
  // model after that switch.
  if (values.IsMatrix != model.IsMatrix())
    model.SetIsMatrix(values.IsMatrix);
  if (model.IsMatrix()) {
    comp.SetNRows(values.NRows);
    comp.SetNCols(values.NCols);
  }
  // This runs only when an undo record was taken above.
  if (recorded)
    model.ForgetUnchangedStep(&comp);
}
