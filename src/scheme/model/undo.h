#pragma once
// One record of the undo ring: a snapshot of a component and what happened to it; and the scoped
// step that groups the records of one user edit.
#include "scheme/components/comptypes.h"
#include "scheme/geometry/points.h"

#include <cstdint>
#include <string>
#include <vector>

enum TUndoAction : uint8_t { uaChanged, uaDeleted, uaCreated };

// A component attached to the recorded one, by the end that touches it.
struct TUndoLink {
  uint64_t Key = 0;
  bool AtStart = false;
  bool operator==(const TUndoLink&) const = default;
};

struct TUndoRec {
  int32_t Undonr = 0;
  TUndoAction Action = uaChanged;
  int32_t ID = 0;
  int32_t X = 0, Y = 0;
  int32_t FromX = 0, FromY = 0;
  int32_t NCols = 1, NRows = 1;
  TPoint FromHelp, ToHelp;
  std::string From, aTo;
  TComptype TheType = ctStatevar;
  std::string Text, Expression, Description, Symbol, TheUnit;
  bool Visible = true, HasData = false;
  TOutsideRange OutsideRange = tsNoCycle;
  // Besides the snapshot: the permanent variable's initial value, and the identities of the
  // component, of its ends and of the components attached to it, so that a renamed or
  // re-created component is found again.
  std::string Expression2;
  uint64_t Key = 0, FromKey = 0, ToKey = 0;
  std::vector<TUndoLink> Attached;
  // The name of the user edit the record belongs to, such as "Move".
  std::string Step;
  bool operator==(const TUndoRec&) const = default;
};

inline constexpr int UndoRingSize = 1001;

class TTovalModel;

// One user edit, undone and redone as a whole: every record the model makes while the step is in
// scope joins it, and a step opened inside another joins the outer one. A step that records
// nothing leaves no trace. JoinLast continues the step recorded last instead of opening one, for
// an edit that completes the one before it (deleting a selection joins its selecting).
class TUndoStep {
public:
  enum TStart : uint8_t { NewStep, JoinLast };
  TUndoStep(TTovalModel& model, const char* name, TStart start = NewStep);
  ~TUndoStep();
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;

private:
  TTovalModel& FModel;
};
