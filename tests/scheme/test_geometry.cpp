// Hit testing, connection geometry, dragging and the rubber band.
#include "scheme/draw/recording_canvas.h"
#include "scheme_fixture.h"

#include <cmath>
#include <random>

namespace {

// Adds a flow builder and a brute-force GetXY to the scheme fixture for checking hit testing
// against its definition.
class GeometryTest : public SchemeTest {
public:
  // The flow starts at the source's position. Connect attaches both ends, and where the ends
  // finally sit is settled by the model.
  TTovalComponent* Flow(TTovalComponent* from, TTovalComponent* to, TComptype t = ctFlow) {
    TTovalComponent* f = Add(t, from->X(), from->Y());
    model.Connect(f, from, true);
    model.Connect(f, to, false);
    return f;
  }

  // GetXY by its definition: every component tried, nearest position first, list order on ties.
  TTovalComponent* BruteGetXY(int x, int y, const TTovalComponent* neglect) const {
    // Distance is measured from each component's X,Y and rounded to a whole number, so positions
    // less than half a unit apart tie. The strict < keeps the earliest in the list.
    TTovalComponent* best = nullptr;
    int bestDistance = 999999;
    for (const auto& c : model.ComponentList()) {
      if (c.get() == neglect || !c->HasPoint(x, y))
        continue;
      int d = static_cast<int>(std::nearbyint(std::hypot(double(c->X()) - x, double(c->Y()) - y)));
      if (d < bestDistance) {
        bestDistance = d;
        best = c.get();
      }
    }
    return best;
  }
};

TEST_F(GeometryTest, BoxHitAreaReachesFiveBeyondTheSides) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  struct TCase {
    int x, y;
    bool hit;
  };
  // The box at 100,100 is 50 by 45, and the hit area adds 5 on each side with the far edge left
  // out. So x must lie in (95,155) and y must stay below 150.
  const TCase cases[] = {{96, 100, true},   {95, 100, false}, {154, 144, true},
                         {155, 120, false}, {120, 149, true}, {120, 150, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(x->HasPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(GeometryTest, ConnectPointOnTheOutline) {
  TTovalComponent* rect = Add(ctStatevar, 0, 0); // 50 by 45 rectangle
  // The point is pushed 2 beyond the outline: to the right of a 50-wide box x becomes 52, above it
  // y becomes -2. A 30-wide ellipse gives 32.
  EXPECT_EQ(rect->ConnectPoint({200, 22}), (TPoint{52, 22}));
  EXPECT_EQ(rect->ConnectPoint({25, -100}), (TPoint{25, -2}));
  TTovalComponent* ellipse = Add(ctParameter, 0, 0); // 30 by 30 ellipse
  EXPECT_EQ(ellipse->ConnectPoint({100, 15}), (TPoint{32, 15}));
}

TEST_F(GeometryTest, FlowIsHitAtValveEndsAndText) {
  TTovalComponent* f = Add(ctFlow, 0, 0);
  f->SetX(200);
  TRecordingCanvas canvas;
  // Draw runs first so the flow's label under the valve has a place that can be hit.
  model.Draw(canvas);
  struct TCase {
    int x, y;
    bool hit;
  };
  // Hits: the valve square around 100 (up to 119,19, not 120), within 4 of either end, and the
  // label below the valve. The bare pipe at 60 is no hit.
  const TCase cases[] = {{100, 0, true}, {119, 19, true}, {120, 0, false},
                         {4, 4, true},   {5, 0, false},   {196, -4, true},
                         {60, 0, false}, {100, 30, true}, {100, 60, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(f->HasPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(GeometryTest, ConnectorIsHitOnItsLegsAndHelpPoints) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
  c->SetX(100);
  c->SetY(0);
  // Legs: (0,0)-(24,-18), (24,-18)-(76,-18), (76,-18)-(100,0).
  struct TCase {
    int x, y;
    bool hit;
  };
  // Points within 2 of a leg hit and points 3 away do not. The help point region reaches 24,-22.
  // The straight chord at 50,0 and the end point 100,0 are no hits.
  const TCase cases[] = {{50, -18, true}, {50, -16, true}, {50, -15, false}, {12, -9, true},
                         {24, -22, true}, {50, 0, false},  {88, -9, true},   {100, 0, false}};
  for (const TCase& k : cases)
    EXPECT_EQ(c->HasPoint(k.x, k.y), k.hit) << k.x << "," << k.y;
}

// The hit index must hear of every change of shape, however it is made.
TEST_F(GeometryTest, ConnectorIsFoundAfterItsCurveIsCopiedOrTurned) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 100, 100));
  c->SetX(300);
  c->SetY(100);
  // Legs at y = 65 bulging up, at y = 135 once turned round.
  ASSERT_EQ(model.GetXY(200, 65, nullptr), c);
  TConnector bent(&model, 100, 100);
  bent.SetX(300);
  bent.SetY(100);
  bent.SetHelpOffsets(100, 300, -100, 300);
  // Assign copies the bent curve with its help offsets, so the legs now pass 200,400. Reversing
  // the connector mirrors the bulge below the ends, to y=135.
  c->Assign(bent);
  EXPECT_EQ(model.GetXY(200, 400, nullptr), c);
  c->ReverseConnection();
  EXPECT_EQ(model.GetXY(200, 400, nullptr), nullptr);
  EXPECT_EQ(model.GetXY(200, 135, nullptr), c);
}

TEST_F(GeometryTest, GetXYPrefersTheNearestPositionAndSkipsTheNeglected) {
  TTovalComponent* a = Add(ctStatevar, 100, 100);
  TTovalComponent* b = Add(ctStatevar, 120, 110);
  // Both boxes contain 125,115, but b's position is nearer. Neglecting b leaves a, and at 500,500
  // nothing is hit.
  EXPECT_EQ(model.GetXY(125, 115, nullptr), b);
  EXPECT_EQ(model.GetXY(105, 105, nullptr), a);
  EXPECT_EQ(model.GetXY(125, 115, b), a);
  EXPECT_EQ(model.GetXY(500, 500, nullptr), nullptr);
  // Equal distances: the first in the list.
  TTovalComponent* twin = Add(ctStatevar, 100, 100);
  EXPECT_EQ(model.GetXY(101, 101, nullptr), a);
  // ExchangeComps swaps the two entries in the list, so the tie is now broken in twin's favour.
  model.ExchangeComps(a, twin);
  EXPECT_EQ(model.GetXY(101, 101, nullptr), twin);
}

TEST_F(GeometryTest, GetXYConvertsScreenCoordinates) {
  TTovalComponent* a = Add(ctStatevar, 100, 100);
  // At zoom 2, screen point 210,210 is model point 105,105 inside a, while 110,110 is 55,55, left
  // of a's hit area that starts beyond 95.
  model.ZoomCanvas().SetZoomfactor(2);
  EXPECT_EQ(model.GetXY(210, 210, nullptr), a);
  EXPECT_EQ(model.GetXY(110, 110, nullptr), nullptr);
}

TEST_F(GeometryTest, GetXYAgreesWithTheDefinitionWhileTheSchemeChanges) {
  // The fixed seed makes every run replay the same scheme and probes.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, 600);
  const TComptype kinds[] = {ctStatevar, ctAuxilvar, ctConnector, ctFlow, ctCloud, ctTextOnly};
  // 60 components, ten of each kind. Connectors get their end set apart from their start.
  for (int i = 0; i < 60; ++i) {
    TTovalComponent* c = Add(kinds[i % 6], pos(rng), pos(rng));
    if (c->IsConnector()) {
      c->SetX(pos(rng));
      c->SetY(pos(rng));
    }
  }
  TRecordingCanvas canvas;
  for (int round = 0; round < 6; ++round) {
    for (int probe = 0; probe < 300; ++probe) {
      int x = pos(rng), y = pos(rng);
      // The neglected component cycles through the list with the probe number.
      const TTovalComponent* neglect = model.Components(probe % model.Count());
      ASSERT_EQ(model.GetXY(x, y, neglect), BruteGetXY(x, y, neglect))
          << round << " " << x << "," << y;
    }
    // Moves, deletions, new components and drawn labels between the rounds.
    for (int i = 0; i < 10; ++i) {
      TTovalComponent* c = model.Components(pos(rng) % model.Count());
      c->SetX(pos(rng));
      c->SetFromY(pos(rng));
    }
    // One deletion and one addition per round keep the count constant, so the earlier index ranges
    // stay valid. There are at least ten connectors and ten free texts, enough for the later
    // lookups by index.
    model.DeleteComp(model.Components(round));
    Add(ctStatevar, pos(rng), pos(rng));
    auto* connector = static_cast<TConnector*>(model.CompsOfType(ctConnector)[0]);
    connector->SetHelpX(pos(rng));
    // Turning a connector round or resetting its curve moves what can be hit, too.
    static_cast<TConnector*>(model.CompsOfType(ctConnector)[round % 3])->ReverseConnection();
    TConnector copy(&model, 0, 0);
    copy.SetFromHelpX(pos(rng));
    copy.SetHelpY(pos(rng));
    connector->Assign(copy);
    // A free text's box grows and shrinks with its text.
    model.CompsOfType(ctTextOnly)[0]->SetText(std::string(static_cast<size_t>(pos(rng) / 4), 'w'));
    model.Draw(canvas);
    // Every other round the index must follow the changes without the full check an update makes.
    if (round % 2 == 0)
      model.UpdateConnections();
  }
}

// Piles of components of equal shapes and long connectors, some moved away and back, exchanged
// and deleted: the nearest position still wins and the first in the list still breaks ties.
TEST_F(GeometryTest, GetXYAgreesWithTheDefinitionOnPiles) {
  // 150 components are stacked on three spots, so most probes hit several components and ties are
  // common.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pos(40, 200);
  const TPoint spots[] = {{100, 100}, {110, 100}, {100, 130}};
  const TComptype kinds[] = {ctStatevar, ctFlow, ctConnector, ctCloud, ctParameter};
  for (int i = 0; i < 150; ++i)
    Add(kinds[i % 5], spots[i % 3].x, spots[i % 3].y);
  // Long connectors reach far beyond the piles.
  for (int i = 0; i < 6; ++i) {
    TTovalComponent* c = Add(ctConnector, spots[i % 3].x, spots[i % 3].y);
    // These ends lie tens of thousands of units away, far outside the probe range 40 to 200.
    c->SetX(60000 * (i - 3));
    c->SetY(150 + 10000 * i);
  }
  auto any = [&] { return model.Components(static_cast<int>(rng() % model.Count())); };
  for (int round = 0; round < 6; ++round) {
    for (int probe = 0; probe < 300; ++probe) {
      const int x = pos(rng), y = pos(rng);
      // Every fourth probe neglects nothing. The others neglect a random component.
      const TTovalComponent* neglect = probe % 4 == 0 ? nullptr : any();
      ASSERT_EQ(model.GetXY(x, y, neglect), BruteGetXY(x, y, neglect))
          << round << " " << x << "," << y;
    }
    for (int i = 0; i < 20; ++i) {
      TTovalComponent* c = any();
      // Odd steps move a component onto a pile spot and even steps move it to a random spot, so
      // components leave the piles and return.
      const TPoint to = i % 2 ? spots[rng() % 3] : TPoint{pos(rng), pos(rng)};
      c->SetX(to.x);
      c->SetY(to.y);
    }
    model.ExchangeComps(any(), any());
    model.DeleteComp(any());
    if (round % 2 == 0)
      model.UpdateConnections();
  }
}

TEST_F(GeometryTest, GetatRectTriesTheCornersInOrder) {
  TTovalComponent* tl = Add(ctStatevar, 0, 0);
  TTovalComponent* br = Add(ctStatevar, 200, 200);
  // The top-left corner 10,10 hits tl first. With tl neglected, the corner 210,210 finds br. A
  // rectangle whose corners touch neither box finds nothing.
  EXPECT_EQ(model.GetatRect(10, 10, 210, 210, nullptr), tl);
  EXPECT_EQ(model.GetatRect(10, 10, 210, 210, tl), br);
  EXPECT_EQ(model.GetatRect(100, 100, 150, 150, nullptr), nullptr);
}

TEST_F(GeometryTest, CheckConnectAttachesOpenEndsNearComponents) {
  TTovalComponent* v = Add(ctAuxilvar, 0, 0);
  TTovalComponent* w = Add(ctAuxilvar, 300, 0);
  TTovalComponent* p = Add(ctParameter, 0, 300);
  // The end at 285,20 lies outside w's hit area, which starts beyond 295, yet CheckConnect still
  // attaches it and moves the end onto w's outline.
  TTovalComponent* c = Add(ctConnector, 60, 20); // start 10 to the right of v
  c->SetX(285);
  c->SetY(20);
  c->CheckConnect();
  EXPECT_EQ(c->From(), v);
  EXPECT_EQ(c->aTo(), w);
  EXPECT_EQ(c->X(), w->ConnectPoint({c->FromX(), c->FromY()}).x);
  // A parameter may not be the end of anything.
  TTovalComponent* d = Add(ctConnector, 120, 100);
  d->SetX(15);
  d->SetY(290);
  d->CheckConnect();
  EXPECT_EQ(d->aTo(), nullptr);
  (void)p;
}

// One update leaves every end where the next update puts it, with connectors to, from and
// between valves, in every direction.
TEST_F(GeometryTest, OneUpdateSettlesEveryEnd) {
  // The connectors run between boxes and valves in both directions and from valve to valve, so
  // ends of every combination are settled.
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* y = Add(ctStatevar, 300, 0);
  TTovalComponent* z = Add(ctStatevar, 300, 260);
  TTovalComponent* f = Flow(x, y);
  TTovalComponent* g = Flow(y, z);
  TTovalComponent* v = Add(ctAuxilvar, 40, 180);
  const std::pair<TTovalComponent*, TTovalComponent*> links[] = {{y, f}, {x, g}, {f, v},
                                                                 {g, v}, {f, g}, {v, f}};
  for (auto [from, to] : links) {
    TTovalComponent* c = Add(ctConnector, from->X(), from->Y());
    model.Connect(c, from, true);
    model.Connect(c, to, false);
  }
  auto ends = [this] {
    std::vector<int> e;
    for (const auto& c : model.ComponentList())
      e.insert(e.end(), {c->FromX(), c->FromY(), c->X(), c->Y()});
    return e;
  };
  model.UpdateConnections();
  const std::vector<int> once = ends();
  model.UpdateConnections();
  EXPECT_EQ(ends(), once);
}

// Ends attached early in an update count for the ends after them: of a pile of flows whose
// starts lie at one free cloud only the first takes it, while all reach the state variable.
TEST_F(GeometryTest, APileOfFlowsLeavesTheFreeCloudToTheFirst) {
  // Forty flows start at the same free point near the cloud. The second update is checked too, so
  // the cloud stays with the first flow.
  TTovalComponent* w = Add(ctCloud, 0, 100);
  TTovalComponent* x = Add(ctStatevar, 300, 100);
  std::vector<TTovalComponent*> pile;
  for (int i = 0; i < 40; ++i) {
    TTovalComponent* f = Add(ctFlow, 30, 125);
    f->SetX(290);
    pile.push_back(f);
  }
  for (int update = 0; update < 2; ++update) {
    model.UpdateConnections();
    for (size_t i = 0; i < pile.size(); ++i) {
      EXPECT_EQ(pile[i]->From(), i == 0 ? w : nullptr) << update << " " << i;
      EXPECT_EQ(pile[i]->aTo(), x) << update << " " << i;
    }
  }
}

TEST_F(GeometryTest, ParallelFlowsArePulledApart) {
  TTovalComponent* a = Add(ctStatevar, 0, 100);
  TTovalComponent* b = Add(ctStatevar, 300, 100);
  TTovalComponent* f1 = Flow(a, b);
  TTovalComponent* f2 = Flow(b, a);
  model.UpdateConnections();
  EXPECT_EQ(f1->From(), a);
  EXPECT_EQ(f2->From(), b);
  // The two opposite flows end 43 apart vertically, and f1 stays level, with its start and end at
  // the same y.
  EXPECT_EQ(f2->Y() - f1->Y(), 43);
  EXPECT_EQ(f2->FromY() - f1->FromY(), 43);
  EXPECT_EQ(f1->FromY() - f1->Y(), 0);
}

TEST_F(GeometryTest, ParallelUprightFlowsMoveSideways) {
  TTovalComponent* a = Add(ctStatevar, 100, 0);
  TTovalComponent* b = Add(ctStatevar, 100, 300);
  TTovalComponent* f1 = Flow(a, b);
  TTovalComponent* f2 = Flow(a, b);
  TTovalComponent* f3 = Flow(a, b);
  model.UpdateConnections();
  // The first moves 2 x 21 one way, the second 22 - 21 the other, the third 2 x 22.
  EXPECT_EQ(f2->X() - f1->X(), 43);
  // The shifts of 42, 1 and 44 leave neighbours 43 apart, and f1 stays upright.
  EXPECT_EQ(f3->X() - f2->X(), 43);
  EXPECT_EQ(f1->FromX(), f1->X());
}

TEST_F(GeometryTest, StyleChangeMovesAttachedEnds) {
  TTovalComponent* a = Add(ctStatevar, 0, 100);
  TTovalComponent* b = Add(ctStatevar, 300, 100);
  TTovalComponent* f = Flow(a, b);
  model.UpdateConnections();
  int before = f->FromX();
  TComponentStyles styles = model.Styles();
  // f leaves a through a's right side. The 30 shift shows that styles[0] is the style a uses:
  // widening it from 50 to 80 pushes that side and the attached start 30 further.
  styles[0].width = 80;
  model.SetStyles(styles);
  EXPECT_EQ(f->FromX(), before + 30);
}

TEST_F(GeometryTest, DraggingABoxMovesItWithTheGrabOffsetAndItsFlows) {
  TTovalComponent* a = Add(ctStatevar, 0, 100);
  TTovalComponent* b = Add(ctStatevar, 300, 100);
  TTovalComponent* f = Flow(a, b);
  model.SetSelected(b);
  // The first call records where inside the box it was grabbed, 10 right and 10 down. The second
  // call keeps that offset, so 410,160 puts the box at 400,150.
  b->DragComponent(310, 110); // grabbed 10 inside
  b->DragComponent(410, 160);
  EXPECT_EQ(b->X(), 400);
  EXPECT_EQ(b->Y(), 150);
  EXPECT_EQ((TPoint{f->X(), f->Y()}), b->ConnectPoint({f->FromX(), f->FromY()}));
}

TEST_F(GeometryTest, ConnectorHandlesAreChosenByDistance) {
  struct TCase {
    TPoint mouse;
    TDragKind kind;
  };
  // Start (0,0), end (200,0), help points (48,-35) and (152,-35).
  const TCase cases[] = {{{5, 0}, dFrom},        {{3, 3}, dFrom},       {{4, 3}, dTo},
                         {{48, -30}, dHelpFrom}, {{150, -34}, dHelpTo}, {{190, 0}, dTo}};
  // The choice is not a plain radius: (5,0) and (4,3) are both 5 from the start, yet only the
  // first grabs it. Each case uses a fresh connector and deletes it afterwards.
  for (const TCase& k : cases) {
    auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
    c->SetX(200);
    c->SetY(0);
    model.SetSelected(c);
    c->DragComponent(k.mouse.x, k.mouse.y);
    EXPECT_EQ(c->DragKind(), k.kind) << k.mouse.x << "," << k.mouse.y;
    if (k.kind == dFrom) {
      EXPECT_EQ((TPoint{c->FromX(), c->FromY()}), k.mouse);
    }
    if (k.kind == dHelpTo) {
      EXPECT_EQ((TPoint{c->HelpX(), c->HelpY()}), k.mouse);
    }
    model.DeleteComp(c);
  }
}

TEST_F(GeometryTest, ConnectorToolAlwaysDragsTheEnd) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
  c->SetX(200);
  // With the connector tool down, even a press 3 from the start drags the end.
  host.ConnectorDown = true;
  model.SetSelected(c);
  c->DragComponent(3, 0);
  EXPECT_EQ(c->DragKind(), dTo);
}

TEST_F(GeometryTest, MovingAStateVariableAttachesConnectorsNearby) {
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* v = Add(ctAuxilvar, 400, 0);
  TTovalComponent* c = Add(ctConnector, 300, 20);
  c->SetX(415);
  c->SetY(20);
  model.SetSelected(x);
  // The grab at 10,10 sets the offset, so the box moves to 240,0, where its right side comes near
  // the connector's start at 300,20. The connector's end at 415,20 lies on v.
  x->DragComponent(10, 10);
  x->DragComponent(250, 10);
  EXPECT_EQ(c->From(), x);
  EXPECT_EQ(c->aTo(), v);
}

TEST_F(GeometryTest, RubberBandSelectsTheSameEitherWay) {
  Add(ctStatevar, 100, 100);
  Add(ctStatevar, 300, 100);
  Add(ctParameter, 600, 600);
  auto select = [&](TPoint a, TPoint b) {
    model.DragSelectBox(a.x, a.y);
    model.DragSelectBox(b.x, b.y);
    EXPECT_TRUE(model.DraggingSelectBox());
    model.SetDraggingSelectBox(false);
    EXPECT_FALSE(model.DraggingSelectBox());
    return model.SelectList();
  };
  auto forward = select({50, 50}, {400, 200});
  auto backward = select({400, 200}, {50, 50});
  EXPECT_EQ(forward.size(), 2u);
  EXPECT_EQ(forward, backward);
  // Ending the drag resets the selection box to zero.
  EXPECT_EQ(model.SelectBox().Right, 0);
  // Touching edges have no area in common.
  auto none = select({150, 145}, {200, 300});
  EXPECT_TRUE(none.empty());
}

TEST_F(GeometryTest, TextAtFindsTheLabels) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  TRecordingCanvas canvas;
  model.Draw(canvas);
  TRect s = x->SymbolRect();
  TRect t = x->TextRect();
  // A point 2 left of the symbol rectangle still counts as on the symbol. The text rectangle's
  // left edge itself does not count.
  EXPECT_EQ(x->TextAt(s.Left - 2, s.Top + 1), ieSymbol);
  EXPECT_EQ(x->TextAt(t.Left + 1, t.Top + 1), ieText);
  EXPECT_EQ(x->TextAt(t.Left, t.Top + 1), std::nullopt);
  EXPECT_TRUE(x->OnLabel(ieSymbol, s.Left - 2, s.Top + 1));
  EXPECT_FALSE(x->OnLabel(ieText, s.Left - 2, s.Top + 1));
}

// An editor over a label covers it at the zoom, a little wider; only the text editor's height
// follows the zoom.
TEST_F(GeometryTest, LabelPlaceFollowsTheZoom) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  TRecordingCanvas canvas;
  model.Draw(canvas);
  model.ZoomCanvas().SetZoomfactor(2);
  for (TInlineEditor label : {ieSymbol, ieText}) {
    SCOPED_TRACE(label);
    const TRect r = label == ieSymbol ? x->SymbolRect() : x->TextRect();
    const TLabelPlace place = x->LabelPlace(label);
    EXPECT_EQ(place.Left, 2 * r.Left);
    EXPECT_EQ(place.Top, 2 * r.Top);
    // Besides doubling, the width gets 15 before scaling, so a label 40 wide gets an editor 110
    // wide. A symbol editor's height of -1 leaves its height unset.
    EXPECT_EQ(place.Width, 2 * (r.Right - r.Left + 15));
    EXPECT_EQ(place.Height, label == ieText ? 42 : -1);
    EXPECT_EQ(place.FontSize, 18);
  }
}

TEST_F(GeometryTest, UndoReattachesNearbyConnectors) {
  TTovalComponent* v = Add(ctAuxilvar, 0, 0);
  TTovalComponent* c = Add(ctConnector, 60, 20);
  c->SetX(200);
  c->SetY(20);
  c->CheckConnect();
  ASSERT_EQ(c->From(), v);
  model.DeleteComp(v);
  EXPECT_EQ(c->From(), nullptr);
  // Undo restores v and reattaches the connector's open start to it.
  model.Undo(false);
  ASSERT_EQ(model.Count(), 2);
  EXPECT_NE(c->From(), nullptr);
}

TEST_F(GeometryTest, UnsetCoordinatesAndZeroSizesAreHarmless) {
  TTovalComponent* f = Add(ctFlow, 0, 0);
  f->SetFromX(NoCoord);
  f->SetFromY(NoCoord);
  TTovalComponent* c = Add(ctConnector, 0, 0);
  c->SetX(0);
  c->SetY(0);
  // The free text sits at NoCoord with zero height, yet GetXY still finds it there. An unset flow
  // start or a connector of zero length must survive an update and hit testing.
  TTovalComponent* q = Add(ctTextOnly, NoCoord, NoCoord);
  static_cast<TTextOnly*>(q)->ModStyle().height = 0;
  model.UpdateConnections();
  EXPECT_EQ(model.GetXY(0, 0, nullptr) != nullptr, true);
  EXPECT_EQ(model.GetXY(NoCoord, NoCoord, nullptr), q);
  EXPECT_EQ(c->ConnectPoint({0, 0}), c->ConnectPoint({0, 0}));
}

} // namespace
