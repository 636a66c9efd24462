#pragma once
// The component dialog's write-back: the values it gathered go into the component as one undo
// step.
#include "scheme/components/comptypes.h"

#include <string>

class TTovalComponent;
class TTovalModel;

// What the dialog shows of a component, as the user left it.
struct TComponentValues {
  std::string Expression, Expression2, Unit, Description, Symbol;
  TOutsideRange Outside = tsNoCycle;
  // The chosen ends; null detaches that end.
  TTovalComponent* From = nullptr;
  TTovalComponent* To = nullptr;
  bool ResetCurve = false;
  bool HasData = false;
  // The model's matrix switch, and the component's size when it is on.
  bool IsMatrix = false;
  int NRows = 1, NCols = 1;
};

// Whether writing the values back would change the component.
bool ChangesComponent(const TComponentValues& values, const TTovalComponent& comp);

// Writes the values into the component and selects it, as the undo step "Edit component". The
// component's selecting is that step; a component already selected is recorded again, so that
// the edit is undone on its own, unless the edit leaves it as it was (a refused rename, say).
void CommitComponent(TTovalModel& model, TTovalComponent& comp, const TComponentValues& values);
