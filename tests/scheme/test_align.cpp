/*
 * Checks AlignSelection on the model's current selection. The four edge and middle kinds move
 * every selected component onto a shared line taken from their bounding boxes. The two distribute
 * kinds sort the components by their old position and spread their middles evenly between the two
 * outer ones. The At helper places components at exact coordinates, so that the expected positions
 * can be worked out from the widths and heights of each kind.
 */
#include "scheme/geometry/align.h"

#include "scheme/geometry/points.h"
#include "scheme_fixture.h"

#include <string>
#include <vector>

namespace {

class Align : public SchemeTest {
public:
  // Adds a component of the given kind with its top-left corner at (x, y).
  TTovalComponent* At(TComptype t, int x, int y) {
    TTovalComponent* c = Add(t);
    c->SetX(x);
    c->SetY(y);
    return c;
  }

  // Gives the top-left corners in the order of the list passed in, so that one comparison can
  // check a whole case.
  std::vector<TPoint> Positions(const std::vector<TTovalComponent*>& comps) const {
    std::vector<TPoint> p;
    for (const TTovalComponent* c : comps)
      p.push_back({c->X(), c->Y()});
    return p;
  }
};

// The middles are 100+50/2=125 and 200+30/2=215, so they meet at 170. Each box is then placed half
// its own width left of 170: 145 for the state variable and 155 for the parameter. The Y values
// are not touched.
TEST_F(Align, CenterUsesTheMiddlesOfTheBoxes) {
  TTovalComponent* x = At(ctStatevar, 100, 10);
  TTovalComponent* p = At(ctParameter, 200, 300);
  ASSERT_EQ(x->width(), 50);
  ASSERT_EQ(p->width(), 30);
  model.MultiSelect({x, p});
  AlignSelection(model, akCenter);
  EXPECT_EQ(x->X(), 145);
  EXPECT_EQ(p->X(), 155);
  EXPECT_EQ(x->Y(), 10);
  EXPECT_EQ(p->Y(), 300);
}

// A 50 x 45 state variable, a 30 x 30 parameter and a 50 x 45 auxiliary variable.
TEST_F(Align, EachKindOfAlignment) {
  struct TCase {
    TAlignKind Kind;
    std::vector<TPoint> Expected;
  };
  // Right edges 150, 230 and 30 give 230, so the 50-wide boxes go to 180. Bottoms 55, 330 and 140
  // give 330, so the 45-high boxes go to 285. The middle 154 less half of 45 (22) gives 132.
  const TCase cases[] = {
      {akLeft, {{-20, 10}, {-20, 300}, {-20, 95}}},
      {akRight, {{180, 10}, {200, 300}, {180, 95}}},
      // Middles 125, 215 and 5 average 115.
      {akCenter, {{90, 10}, {100, 300}, {90, 95}}},
      {akTop, {{100, 10}, {200, 10}, {-20, 10}}},
      {akBottom, {{100, 285}, {200, 300}, {-20, 285}}},
      // Middles 32, 315, 117: 464 / 3 = 154.
      {akMiddle, {{100, 132}, {200, 139}, {-20, 132}}},
  };
  for (const TCase& c : cases) {
    // Clearing the model gives every case the same three fresh components, so the cases cannot
    // affect one another.
    model.Clear();
    std::vector<TTovalComponent*> comps = {At(ctStatevar, 100, 10), At(ctParameter, 200, 300),
                                           At(ctAuxilvar, -20, 95)};
    model.MultiSelect(comps);
    AlignSelection(model, c.Kind);
    EXPECT_EQ(Positions(comps), c.Expected) << c.Kind;
  }
}

TEST_F(Align, NegativeMiddlesTruncateTowardZero) {
  // Middles -7 and -2: -9 / 2 is -4, not -5.
  TTovalComponent* a = At(ctParameter, -22, 0);
  TTovalComponent* b = At(ctParameter, -17, 0);
  model.MultiSelect({a, b});
  AlignSelection(model, akCenter);
  // The shared middle -4 less half the width, 15, is -19 for both.
  EXPECT_EQ(a->X(), -19);
  EXPECT_EQ(b->X(), -19);
}

// A fixed starting value of 9999 would pull such a selection back to 9999.
TEST_F(Align, FarAwaySelectionStaysWhereItIs) {
  TTovalComponent* a = At(ctParameter, 12000, 15000);
  TTovalComponent* b = At(ctParameter, 13000, 16000);
  model.MultiSelect({a, b});
  AlignSelection(model, akLeft);
  AlignSelection(model, akTop);
  EXPECT_EQ(Positions({a, b}), (std::vector<TPoint>{{12000, 15000}, {12000, 15000}}));
  a->SetX(-12000);
  b->SetX(-13000);
  // The right edges are -11970 and -12970. The larger one, -11970, puts both 30-wide parameters at
  // -12000.
  AlignSelection(model, akRight);
  EXPECT_EQ(a->X(), -12000);
  EXPECT_EQ(b->X(), -12000);
}

TEST_F(Align, DistributeNeedsThree) {
  TTovalComponent* a = At(ctParameter, 0, 0);
  TTovalComponent* b = At(ctParameter, 500, 70);
  model.MultiSelect({a, b});
  // With fewer than three components selected, both distribute kinds leave every position as it
  // was.
  AlignSelection(model, akDistributeHorizontally);
  AlignSelection(model, akDistributeVertically);
  EXPECT_EQ(Positions({a, b}), (std::vector<TPoint>{{0, 0}, {500, 70}}));
}

TEST_F(Align, DistributeSpreadsTheMiddlesEvenly) {
  // Selected out of order; the two in between both have their middle at 45.
  TTovalComponent* last = At(ctParameter, 400, 0);
  TTovalComponent* first = At(ctStatevar, 0, 50);
  TTovalComponent* mid = At(ctParameter, 30, 90);
  TTovalComponent* second = At(ctAuxilvar, 20, 20);
  model.MultiSelect({last, first, mid, second});
  // The order comes from the old X values 0, 20, 30 and 400, not from the middles. The ends 25 and
  // 415 give a step of (415-25)/3=130.
  AlignSelection(model, akDistributeHorizontally);
  // Middles 25, 155, 285, 415 in the order of the old positions.
  EXPECT_EQ(first->X(), 0);
  // The middle 155 less half of 50 gives 130. The parameter below uses 285-15=270.
  EXPECT_EQ(second->X(), 130);
  EXPECT_EQ(mid->X(), 270);
  EXPECT_EQ(last->X(), 400);
  EXPECT_EQ(Positions({first, second, mid, last}),
            (std::vector<TPoint>{{0, 50}, {130, 20}, {270, 90}, {400, 0}}));
}

TEST_F(Align, DistributeVerticallyTruncatesTheStep) {
  TTovalComponent* a = At(ctParameter, 0, 0);
  TTovalComponent* b = At(ctParameter, 0, 5);
  TTovalComponent* c = At(ctParameter, 0, 101);
  model.MultiSelect({a, b, c});
  // With middles 15 and 116, and the step truncated to 50, the new middles are 15, 65 and 115. The
  // last component therefore moves up one, from 101 to 100.
  AlignSelection(model, akDistributeVertically);
  // Middles 15 and 116: step 101 / 2 = 50.
  EXPECT_EQ(Positions({a, b, c}), (std::vector<TPoint>{{0, 0}, {0, 50}, {0, 100}}));
}

TEST_F(Align, EqualPositionsKeepTheSelectionOrder) {
  TTovalComponent* a = At(ctParameter, 100, 0);
  TTovalComponent* b = At(ctParameter, 0, 0);
  TTovalComponent* c = At(ctParameter, 100, 0);
  TTovalComponent* d = At(ctParameter, 300, 0);
  model.MultiSelect({c, d, b, a});
  // a and c share X 100. The sort is stable on the selection order c, d, b, a, so c comes before
  // a. The middles 15 to 315 give a step of 100.
  AlignSelection(model, akDistributeHorizontally);
  EXPECT_EQ(b->X(), 0);
  EXPECT_EQ(c->X(), 100);
  EXPECT_EQ(a->X(), 200);
  EXPECT_EQ(d->X(), 300);
  // Distributing sorts a copy: the selection list keeps the order it was given.
  EXPECT_EQ(model.SelectList(), (std::vector<TTovalComponent*>{c, d, b, a}));
}

TEST_F(Align, AttachedFlowsAndConnectorsFollow) {
  TTovalComponent* x1 = At(ctStatevar, 100, 100);
  TTovalComponent* x2 = At(ctStatevar, 400, 100);
  TTovalComponent* p = At(ctParameter, 250, 20);
  TTovalComponent* f = Add(ctFlow, 400, 100);
  model.Connect(f, x1, true);
  model.Connect(f, x2, false);
  TTovalComponent* con = Add(ctConnector, 250, 100);
  model.Connect(con, p, true);
  model.Connect(con, f, false);
  model.UpdateConnections();
  model.MultiSelect({x1, x2, p});
  const int flowFromY = f->FromY();
  const int valveEndY = con->Y();
  const int repaints = host.Repaints;
  // The top edge of p (20) is the smallest, so both state variables move up 80. The flow start and
  // the connector end attached to them must move with them.
  AlignSelection(model, akTop);
  EXPECT_GT(host.Repaints, repaints);
  ASSERT_EQ(x1->Y(), 20);
  ASSERT_EQ(x2->Y(), 20);
  EXPECT_EQ(f->FromY(), flowFromY - 80);
  EXPECT_LT(con->Y(), valveEndY);
  // The ends lie where connecting afresh puts them.
  const std::vector<std::string> before = Picture();
  model.Connect(f, x1, true);
  model.Connect(f, x2, false);
  model.Connect(con, p, true);
  model.Connect(con, f, false);
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(f->From(), x1);
  EXPECT_EQ(f->aTo(), x2);
}

TEST_F(Align, NothingSelectedDoesNothing) {
  TTovalComponent* a = At(ctParameter, 5, 6);
  // With nothing selected, every kind of alignment is a no-op.
  for (TAlignKind kind : {akLeft, akCenter, akRight, akTop, akMiddle, akBottom,
                          akDistributeHorizontally, akDistributeVertically})
    AlignSelection(model, kind);
  EXPECT_EQ(Positions({a}), (std::vector<TPoint>{{5, 6}}));
}

} // namespace
