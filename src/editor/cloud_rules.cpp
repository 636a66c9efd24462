// Placing clouds at a flow's open ends, and turning a cloud into a state variable.
#include "editor/cloud_rules.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <cassert>

void PlaceCloudsAtOpenEnds(TTovalModel& model, TTovalComponent* flow) {
  assert(flow && (flow->TheType() == ctFlow || flow->TheType() == ctTrain) &&
         "clouds end flows and trains only");
  auto cloud = [&](int x, int y, bool atStart) {
    TTovalComponent* c = model.AddAt(x - 30, y - 15, ctCloud);
    model.Connect(flow, c, atStart);
    model.SaveUndo(c, uaCreated, 0);
  };
  if (!flow->From())
    cloud(flow->FromX(), flow->FromY(), true);
  if (!flow->aTo())
    cloud(flow->X(), flow->Y(), false);
}

TTovalComponent* CloudToStatevar(TTovalModel& model, TTovalComponent* cloud) {
  assert(cloud && cloud->TheType() == ctCloud && "only a cloud turns into a state variable");
  TTovalComponent* state = model.ReplaceComp(cloud, ctStatevar);
  model.DeleteComp(cloud, false);
  model.SaveUndo(state, uaCreated, 0);
  return state;
}
