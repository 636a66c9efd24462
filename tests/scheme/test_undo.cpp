/*
 * Drives the fixture's model through edits and checks the undo ring with Picture snapshots:
 * Undo(false) steps back and Undo(true) redoes. Settle re-attaches connection ends before each
 * snapshot so that a restored scheme compares equal to the original. The tests pin down what forms
 * a single step (adding versus selecting, deleting a selection, changing a type), when an
 * unchanged record is dropped, and how switching recording off and making a new edit clear the
 * history. They also check the ring's capacity, round trips for each operation, and a seeded
 * random run that checks after every step that no pointer, index or selection refers to a removed
 * component.
 */
#include "scheme_fixture.h"

#include <functional>
#include <random>

namespace {

class Undo : public SchemeTest {
public:
  // Undo re-attaches the ends of connections; compare schemes whose ends are attached.
  void Settle() { model.UpdateConnections(); }
};

// Adding and selecting are recorded separately, so the first undo leaves the component in place
// and only the second removes it. Redo brings it back under the same generated symbol "X01".
TEST_F(Undo, AddingAndSelectingAreTwoSteps) {
  EXPECT_FALSE(model.CanUndo());
  TTovalComponent* x = Add(ctStatevar);
  model.SetSelected(x);
  EXPECT_TRUE(model.CanUndo());
  model.Undo(false);
  EXPECT_EQ(model.Count(), 1);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 0);
  EXPECT_FALSE(model.CanUndo());
  EXPECT_TRUE(model.CanRedo());
  model.Undo(true);
  EXPECT_EQ(model.Count(), 1);
  EXPECT_EQ(model.Components(0)->Symbol(), "X01");
}

// The rename to "rate" also rewrote v's expression. One undo reverts the symbol and the expression
// together, and one redo reapplies both.
TEST_F(Undo, RenameIsUndoneWithItsReferences) {
  TTovalComponent* p = Add(ctParameter);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  v->SetExpression("2*P01");
  model.SetSelected(p);
  TypeInEditors(p->Text(), "rate", "");
  model.SetSelected(nullptr);
  EXPECT_EQ(v->Expression(), "2*rate");
  model.Undo(false);
  EXPECT_EQ(p->Symbol(), "P01");
  EXPECT_EQ(v->Expression(), "2*P01");
  model.Undo(true);
  EXPECT_EQ(p->Symbol(), "rate");
  EXPECT_EQ(v->Expression(), "2*rate");
}

// y is the second state variable and so is named "X02". After undo the test looks it up again by
// symbol instead of reusing y, then checks that the flow's end and the connector's start point at
// the restored component.
TEST_F(Undo, ChangeTypeIsOneStepAndKeepsTheConnections) {
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* y = Add(ctStatevar, 300, 0);
  TTovalComponent* f = Add(ctFlow, 100, 0);
  TTovalComponent* c = Add(ctConnector, 0, 200);
  model.Connect(f, x, true);
  model.Connect(f, y, false);
  model.Connect(c, y, true);
  model.Connect(c, f, false);
  y->SetExpression("7");
  Settle();
  auto before = Picture();
  model.ChangeType(y, ctAuxilvar);
  Settle();
  auto after = Picture();
  EXPECT_NE(before, after);
  model.Undo(false);
  EXPECT_EQ(Picture(), before);
  TTovalComponent* back = model.FindComponent("X02");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->TheType(), ctStatevar);
  EXPECT_EQ(f->aTo(), back);
  EXPECT_EQ(c->From(), back);
  model.Undo(true);
  EXPECT_EQ(Picture(), after);
}

// The connector c joins x and v, so it is deleted along with the selection. One undo restores all
// four components exactly as before, and a second undo takes the scheme back to three components.
TEST_F(Undo, DeletingASelectionOfThreeIsOneStep) {
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* v = Add(ctAuxilvar, 300, 0);
  TTovalComponent* p = Add(ctParameter, 300, 300);
  TTovalComponent* c = Add(ctConnector, 0, 200);
  model.Connect(c, x, true);
  model.Connect(c, v, false);
  Settle();
  auto before = Picture();
  model.MultiSelect({x, v, p});
  model.DeleteSelection();
  // The connector between them goes too, in the same step.
  EXPECT_EQ(model.Count(), 0);
  model.Undo(false);
  EXPECT_EQ(Picture(), before);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 3);
}

// Deleting a component takes the information connectors from and to it along, in one step,
// instead of leaving them behind as grey arrows; flows keep their open ends.
TEST_F(Undo, DeletingAComponentTakesItsConnectorsAlong) {
  TTovalComponent* p = Add(ctParameter, 0, 0);
  TTovalComponent* v = Add(ctAuxilvar, 300, 0);
  TTovalComponent* x = Add(ctStatevar, 300, 300);
  TTovalComponent* f = Add(ctFlow, 100, 300);
  model.Connect(f, x, false);
  // Three connectors, p to v, p to f and x to v, all placed at the same spot. The true argument
  // sets the connector's start and false its end, which From() and aTo() later read. Deleting p
  // must take the first two and leave the third.
  for (auto [from, to] : {std::pair{p, v}, std::pair{p, f}, std::pair{x, v}}) {
    TTovalComponent* c = Add(ctConnector, 150, 150);
    model.Connect(c, from, true);
    model.Connect(c, to, false);
  }
  Settle();
  const auto before = Picture();
  model.SetSelected(p);
  model.DeleteSelection();
  EXPECT_EQ(model.CompsOfType(ctConnector).size(), 1u);
  EXPECT_EQ(model.FindComponent("P01"), nullptr);
  // The scheme is settled again before comparing, because undo re-attaches the connection ends.
  model.Undo(false);
  Settle();
  EXPECT_EQ(Picture(), before);
  model.Undo(true);
  EXPECT_EQ(model.CompsOfType(ctConnector).size(), 1u);

  // A state variable's flow stays, open at that end; its connector goes.
  model.SetSelected(model.FindComponent("X01"));
  model.DeleteSelection();
  EXPECT_TRUE(model.CompsOfType(ctConnector).empty());
  ASSERT_EQ(model.CompsOfType(ctFlow).size(), 1u);
  EXPECT_EQ(model.CompsOfType(ctFlow).front()->aTo(), nullptr);
}

// An edit recorded for undo that changed nothing in the end, such as a rename that was refused
// or given up, leaves no step; one that changed something keeps it.
TEST_F(Undo, AnEditThatChangedNothingLeavesNoStep) {
  // The first record is saved and then forgotten with nothing changed, so only the selection and
  // the creation remain to undo.
  TTovalComponent* x = Add(ctStatevar);
  model.SetSelected(x);
  model.SaveUndo(x, uaChanged);
  model.ForgetUnchangedStep(x);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 1);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 0) << "the selection step and the creation are all there is";
  EXPECT_FALSE(model.CanUndo());
  model.Undo(true);
  model.Undo(true);

  // After the two redos, x is fetched again from the model instead of reusing the old pointer.
  x = model.Components(0);
  // This time the symbol really changes between saving and forgetting, so the record stays. Undo
  // brings back "X01" and leaves a redo.
  model.SaveUndo(x, uaChanged);
  x->SetSymbol("N");
  model.ForgetUnchangedStep(x);
  model.Undo(false);
  EXPECT_EQ(x->Symbol(), "X01");
  EXPECT_TRUE(model.CanRedo());

  // A record that joined a longer step is not the forgetting kind's business.
  TTovalComponent* p = Add(ctParameter, 300, 300);
  model.MultiSelect({x, p});
  model.ForgetUnchangedStep(p);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 2);
  model.Undo(false);
  EXPECT_EQ(model.Count(), 1);
}

// Switching recording off empties the history right away, even though the first add was recorded.
// The add made while recording is off is not recorded, yet both components stay in the model.
TEST_F(Undo, SwitchingRecordingOffLeavesNothingToUndo) {
  Add(ctStatevar);
  model.SetActiveUndo(false);
  EXPECT_FALSE(model.CanUndo());
  Add(ctStatevar);
  model.SetActiveUndo(true);
  EXPECT_FALSE(model.CanUndo());
  EXPECT_EQ(model.Count(), 2);
}

// The new add drops the undone step, so the redo request does nothing and only the parameter
// remains.
TEST_F(Undo, ANewEditEndsTheRedoHistory) {
  Add(ctStatevar);
  model.Undo(false);
  EXPECT_TRUE(model.CanRedo());
  Add(ctParameter);
  EXPECT_FALSE(model.CanRedo());
  model.Undo(true);
  EXPECT_EQ(model.Count(), 1);
}

// Each of the 1500 adds is one record. The undo count and the remaining 500 components hold
// together only if UndoRingSize - 1 equals 1000. So one slot of the ring never yields an undo, and
// the oldest 500 adds can no longer be undone.
TEST_F(Undo, TheRingKeepsTheLastThousandRecords) {
  for (int i = 0; i < 1500; ++i)
    Add(ctParameter, i, 0);
  int undone = 0;
  while (model.CanUndo()) {
    model.Undo(false);
    ++undone;
  }
  EXPECT_EQ(undone, UndoRingSize - 1);
  EXPECT_EQ(model.Count(), 500);
  int redone = 0;
  while (model.CanRedo()) {
    model.Undo(true);
    ++redone;
  }
  EXPECT_EQ(redone, undone);
  EXPECT_EQ(model.Count(), 1500);
}

// Every recorded operation: undo restores the scheme as it was, redo as it became.
TEST_F(Undo, RoundTripsOfEveryOperation) {
  struct Case {
    const char* name;
    std::function<void(SchemeTest&)> op;
  };
  // A scheme with a bit of everything.
  auto build = [this] {
    TTovalComponent* w = Add(ctCloud, 0, 0);
    TTovalComponent* x = Add(ctStatevar, 200, 0);
    TTovalComponent* p = Add(ctParameter, 200, 200);
    TTovalComponent* f = Add(ctFlow, 100, 10);
    TTovalComponent* c = Add(ctConnector, 0, 300);
    auto* e = static_cast<TExternvar*>(Add(ctExternvar, 400, 200));
    TTovalComponent* m = Add(ctPermanentVar, 400, 0);
    Add(ctTextOnly, 0, 500)->SetText("a free text");
    model.Connect(f, w, true);
    model.Connect(f, x, false);
    model.Connect(c, p, true);
    model.Connect(c, f, false);
    f->SetExpression("P01*X01");
    p->SetDescription("rate");
    e->SetOutsideRange(tsCycle);
    m->SetExpression2("5");
    x->SetTheUnit("kg");
  };
  const Case cases[] = {
      {"add", [](SchemeTest& t) { t.model.AddComponent(50, 60, ctAuxilvar); }},
      {"delete", [](SchemeTest& t) { t.model.DeleteComp(t.model.FindComponent("X01")); }},
      {"delete flow with cloud",
       [](SchemeTest& t) {
         t.model.SetSelected(t.model.FindComponent("F01"));
         t.model.DeleteSelection();
       }},
      {"delete selection",
       [](SchemeTest& t) {
         t.model.MultiSelect({t.model.FindComponent("P01"), t.model.FindComponent("E01"),
                              t.model.FindComponent("X01")});
         t.model.DeleteSelection();
       }},
      {"change type",
       [](SchemeTest& t) { t.model.ChangeType(t.model.FindComponent("W01"), ctStatevar); }},
      {"change flow to train",
       [](SchemeTest& t) { t.model.ChangeType(t.model.FindComponent("F01"), ctTrain); }},
      {"edit in place",
       [](SchemeTest& t) {
         // The edits made between selecting and deselecting are all undone by the single undo in
         // the loop, so together they form one step.
         TTovalComponent* x = t.model.FindComponent("X01");
         t.model.SetSelected(x);
         t.TypeInEditors("Biomass", "B", "3");
         x->SetX(250);
         x->SetDescription("changed");
         t.model.SetSelected(nullptr);
       }},
      {"move selection",
       [](SchemeTest& t) {
         // The move and the hiding done on a multi-selection are likewise undone together by one
         // undo.
         TTovalComponent* p = t.model.FindComponent("P01");
         TTovalComponent* e = t.model.FindComponent("E01");
         t.model.MultiSelect({p, e});
         p->SetY(10);
         e->SetVisible(false);
         t.model.SetSelected(nullptr);
       }},
  };
  for (const Case& k : cases) {
    model.Clear();
    build();
    Settle();
    auto before = Picture();
    k.op(*this);
    Settle();
    auto after = Picture();
    EXPECT_NE(before, after) << k.name;
    model.Undo(false);
    EXPECT_EQ(Picture(), before) << k.name;
    model.Undo(true);
    EXPECT_EQ(Picture(), after) << k.name;
    model.Undo(false);
    EXPECT_EQ(Picture(), before) << k.name;
  }
}

// No component may point at one that is gone, whatever happens in whatever order.
void ExpectConsistent(const TTovalModel& model) {
  std::vector<const TTovalComponent*> live;
  for (const auto& c : model.ComponentList())
    live.push_back(c.get());
  auto isLive = [&](const TTovalComponent* c) {
    return !c || std::find(live.begin(), live.end(), c) != live.end();
  };
  for (const auto& c : model.ComponentList()) {
    ASSERT_TRUE(isLive(c->From()));
    ASSERT_TRUE(isLive(c->aTo()));
    int last = -1;
    for (int i = 0; i < model.Count(); ++i)
      if (model.Components(i)->Symbol() == c->Symbol())
        last = i;
    ASSERT_EQ(model.IndexOf(c->Symbol()), last);
  }
  for (const TTovalComponent* s : model.SelectList())
    ASSERT_TRUE(isLive(s));
}

TEST_F(Undo, RandomEditsKeepTheSchemeConsistent) {
  // The fixed seed makes the 3000 steps repeat the same way on every run. Adding has two of the
  // nine choices.
  std::mt19937 rng(12345);
  // pick returns nullptr on an empty model, and that null is passed on unchanged to Connect,
  // DeleteComp, SetSelected and MultiSelect.
  auto pick = [&]() -> TTovalComponent* {
    if (model.Count() == 0)
      return nullptr;
    return model.Components(static_cast<int>(rng() % model.Count()));
  };
  for (int step = 0; step < 3000; ++step) {
    switch (rng() % 9) {
    case 0:
    case 1:
      Add(TComptype(rng() % CompTypeCount), rng() % 800, rng() % 800);
      break;
    case 2:
      // Only connectors are connected; the other end may be any component, the connector itself
      // included, or null.
      if (TTovalComponent* c = pick(); c && c->IsConnector())
        model.Connect(c, pick(), rng() % 2 == 0);
      break;
    case 3:
      model.DeleteComp(pick());
      break;
    case 4:
      if (TTovalComponent* c = pick())
        model.ChangeType(c, TComptype(rng() % CompTypeCount));
      break;
    case 5:
      model.Undo(false);
      break;
    case 6:
      model.Undo(true);
      break;
    case 7:
      model.SetSelected(pick());
      if (model.Selected() && rng() % 2)
        TypeInEditors("t", model.Selected()->Symbol() + "x", "1+2");
      break;
    case 8:
      model.MultiSelect({pick(), pick(), pick()});
      if (rng() % 2)
        model.DeleteSelection();
      break;
    }
    ExpectConsistent(model);
    // Stops at the first inconsistency instead of running the remaining steps on a broken scheme.
    if (HasFatalFailure())
      return;
  }
}

} // namespace
