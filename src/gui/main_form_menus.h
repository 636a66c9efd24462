#pragma once
// What the menus need to know to enable their items, and the help topic of each kind.
#include "scheme/components/comptypes.h"

class TTovalModel;

struct TSelectionState {
  int Count = 0;
  bool AnyVisible = false;
  bool AnyHidden = false;
};

// One pass over the selection, however large.
TSelectionState SelectionStateOf(const TTovalModel& model);

// The clipboard holds components that "&Copy scheme" put there.
bool ClipboardHoldsComponents();

// The help page about a kind of component; none for model equations and free text.
const char* HelpTopicOfKind(TComptype kind);
