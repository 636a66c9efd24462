// Placing clouds at a flow's open ends, and turning a cloud into a state variable.
#include "editor/cloud_rules.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <cassert>

void PlaceCloudsAtOpenEnds(TTovalModel& model, TTovalComponent* flow) {
  assert(flow && (flow->TheType() == ctFlow || flow->TheType() == ctTrain) &&
         "clouds end flows and trains only");
  // The clouds join the step that selected the flow, so one undo takes them away together.
  TUndoStep step(model, "Place clouds", TUndoStep::JoinLast);
  auto cloud = [&](int x, int y, bool atStart) {
    TTovalComponent* c = model.AddAt(x - 30, y - 15, ctCloud);
    model.Connect(flow, c, atStart);
    model.SaveUndo(c, uaCreated);
  };
  if (!flow->From())
    cloud(flow->FromX(), flow->FromY(), true);
  if (!flow->aTo())
    cloud(flow->X(), flow->Y(), false);
}

TTovalComponent* CloudToStatevar(TTovalModel& model, TTovalComponent* cloud) {
  assert(cloud && cloud->TheType() == ctCloud && "only a cloud turns into a state variable");
  TTovalComponent* state = model.ReplaceComp(cloud, ctStatevar);
  TUndoStep step(model, "Cloud to state variable");
  model.DeleteComp(cloud);
  model.SaveUndo(state, uaCreated);
  return state;
}
