// Clouds at a flow's open ends, a cloud turned into a state variable, and their undo steps.
#include "scheme_fixture.h"

#include "editor/cloud_rules.h"

namespace {

class CloudRules : public SchemeTest {
public:
  // Returns the components of one kind in list order. The model keeps ownership, so the pointers
  // are only valid until it changes.
  std::vector<TTovalComponent*> OfKind(TComptype kind) const {
    std::vector<TTovalComponent*> found;
    for (const auto& c : model.ComponentList())
      if (c->TheType() == kind)
        found.push_back(c.get());
    return found;
  }
};

struct TOpenEndsCase {
  const char* Name;
  TComptype Kind;
  bool StartAttached, EndAttached;
};

TEST_F(CloudRules, EveryOpenEndGetsACloudWhereItEnds) {
  // Flows and trains with each end open or attached to a state variable.
  const TOpenEndsCase cases[] = {
      {"flow, both ends open", ctFlow, false, false},
      {"flow, start attached", ctFlow, true, false},
      {"flow, end attached", ctFlow, false, true},
      {"flow, both attached", ctFlow, true, true},
      {"train, both ends open", ctTrain, false, false},
      {"train, end attached", ctTrain, false, true},
  };
  for (const TOpenEndsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an empty model.
    model.Clear();
    TTovalComponent* source = c.StartAttached ? Add(ctStatevar, 0, 100) : nullptr;
    TTovalComponent* sink = c.EndAttached ? Add(ctStatevar, 400, 100) : nullptr;
    TTovalComponent* flow = Add(c.Kind, 200, 100);
    if (source)
      model.Connect(flow, source, true);
    if (sink)
      model.Connect(flow, sink, false);
    // The end points are read before clouds are placed, because each cloud is put relative to
    // where its open end was.
    const TPoint start{flow->FromX(), flow->FromY()};
    const TPoint end{flow->X(), flow->Y()};

    PlaceCloudsAtOpenEnds(model, flow);

    // One new cloud per open end, none for an attached one.
    const std::size_t open = (source ? 0 : 1) + (sink ? 0 : 1);
    EXPECT_EQ(OfKind(ctCloud).size(), open);
    ASSERT_NE(flow->From(), nullptr);
    ASSERT_NE(flow->aTo(), nullptr);
    // An attached end keeps its component; an open one ends on a cloud placed where it ended.
    auto expectEnd = [](TTovalComponent* reached, TTovalComponent* attached, TPoint at) {
      if (attached) {
        EXPECT_EQ(reached, attached);
        return;
      }
      EXPECT_EQ(reached->TheType(), ctCloud);
      // The cloud's X, Y sit 30 left of and 15 above the point where the open end was.
      EXPECT_EQ(reached->X(), at.x - 30);
      EXPECT_EQ(reached->Y(), at.y - 15);
    };
    expectEnd(flow->From(), source, start);
    expectEnd(flow->aTo(), sink, end);
  }
}

TEST_F(CloudRules, OneUndoTakesTheCloudsAwayWithTheFlowsSelection) {
  TTovalComponent* flow = Add(ctFlow, 200, 100);
  model.SetSelected(flow);
  // Both ends are open, so two clouds join the flow and the count becomes 3.
  PlaceCloudsAtOpenEnds(model, flow);
  model.UpdateConnections();
  ASSERT_EQ(model.Count(), 3);
  const auto placed = Picture();

  // A single Undo(false) removes both clouds. Undo(true) redoes them, and the picture must match
  // exactly once connections are rebuilt.
  model.Undo(false);
  EXPECT_EQ(model.Count(), 1);
  EXPECT_TRUE(OfKind(ctCloud).empty());
  model.Undo(true);
  model.UpdateConnections();
  EXPECT_EQ(Picture(), placed);
}

TEST_F(CloudRules, ACloudBecomesAStateVariableInItsPlaceAndConnections) {
  TTovalComponent* x = Add(ctStatevar, 0, 100);
  TTovalComponent* flow = Add(ctFlow, 200, 100);
  model.Connect(flow, x, true);
  model.SetSelected(flow);
  PlaceCloudsAtOpenEnds(model, flow);
  model.UpdateConnections();
  // The flow's start is attached to x, so only its end got a cloud.
  TTovalComponent* cloud = flow->aTo();
  ASSERT_NE(cloud, nullptr);
  const TPoint at{cloud->X(), cloud->Y()};
  const int count = model.Count();
  const auto withCloud = Picture();

  // The state variable takes the cloud's place and its connection, so the count stays the same and
  // no cloud is left.
  TTovalComponent* state = CloudToStatevar(model, cloud);
  model.UpdateConnections();

  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->TheType(), ctStatevar);
  EXPECT_EQ(state->X(), at.x);
  EXPECT_EQ(state->Y(), at.y);
  EXPECT_EQ(flow->aTo(), state);
  EXPECT_EQ(flow->From(), x);
  EXPECT_TRUE(OfKind(ctCloud).empty());
  EXPECT_EQ(model.Count(), count);
  const auto withState = Picture();

  // The replacement is one step: undo brings the cloud back, connected as before.
  model.Undo(false);
  model.UpdateConnections();
  EXPECT_EQ(Picture(), withCloud);
  model.Undo(true);
  model.UpdateConnections();
  EXPECT_EQ(Picture(), withState);
}

} // namespace
