/*
 * Exercises the scheme model through the SchemeTest fixture, whose `model`, `host` and `Add`
 * helper every test shares. The tests cover ID and symbol numbering, lookup and uniqueness, which
 * ends a connector, flow or train may take, deletion and its questions, type changes, renaming
 * inside expressions, and clearing. Two tests apply seeded random edits and, after every step,
 * compare the model against a small reference definition, so a failure replays with the same seed.
 * `RecordingLink` logs which document-link hooks the model calls, so tests can check their order.
 */
#include "scheme_fixture.h"

#include "scheme/model/document_link.h"

#include <cstdio>
#include <map>
#include <random>

namespace {

using Model = SchemeTest;

TEST_F(Model, NextIDFollowsTheLastComponent) {
  EXPECT_EQ(model.NextID(), 0);
  Add(ctStatevar);
  TTovalComponent* second = Add(ctStatevar);
  TTovalComponent* third = Add(ctStatevar);
  // Deleting the third component frees its ID, so the next one gets the second's ID plus one and
  // not a running counter.
  model.DeleteComp(third);
  EXPECT_EQ(Add(ctStatevar)->ID(), second->ID() + 1);
}

TEST_F(Model, IndexOfGivesTheLaterOfTwoEqualSymbols) {
  Add(ctStatevar);
  TTovalComponent* b = Add(ctParameter);
  Add(ctAuxilvar);
  b->SetSymbol("X01");
  EXPECT_EQ(model.IndexOf("X01"), 1);
  // The lookup is case-sensitive, so lowercase "x01" matches nothing.
  EXPECT_EQ(model.IndexOf("x01"), -1);
  // After the swap, b is first and the state variable is second, both holding "X01"; the answer
  // stays 1, the later of the two.
  model.ExchangeComps(model.Components(0), b);
  EXPECT_EQ(model.IndexOf("X01"), 1);
  EXPECT_EQ(model.Components(1)->TheType(), ctStatevar);
}

TEST_F(Model, IsUniqueKnowsComponentsAndFunctionNames) {
  TTovalComponent* x = Add(ctStatevar);
  // The second argument names a component to ignore, so a symbol counts as unique against its own
  // holder.
  EXPECT_FALSE(model.IsUnique("X01", nullptr));
  EXPECT_TRUE(model.IsUnique("X01", x));
  EXPECT_TRUE(model.IsUnique("x01", nullptr));
  // Built-in function names count as taken, but "sin(" is not a bare name and is accepted.
  for (const char* name : {"sin", "max", "pi"})
    EXPECT_FALSE(model.IsUnique(name, nullptr)) << name;
  EXPECT_TRUE(model.IsUnique("sin(", nullptr));
}

TEST_F(Model, UniqueSymbolCountsWithAtLeastTwoDigits) {
  EXPECT_EQ(model.UniqueSymbol("X"), "X01");
  for (int i = 0; i < 99; ++i)
    Add(ctStatevar);
  // Ninety-nine state variables use X01 to X99, so the next free number needs three digits.
  EXPECT_EQ(model.Components(98)->Symbol(), "X99");
  EXPECT_EQ(model.UniqueSymbol("X"), "X100");
  // Deleting index 4 frees X05, which is lower than 100 and is offered next.
  model.DeleteComp(model.Components(4));
  EXPECT_EQ(model.UniqueSymbol("X"), "X05");
  model.Components(0)->SetSymbol("other");
  // Renaming the first component frees X01, and a new component takes the lowest free number.
  EXPECT_EQ(Add(ctStatevar)->Symbol(), "X01");
}

// The remembered lowest free number must never skip a symbol that adding, renaming or deleting
// has freed.
TEST_F(Model, UniqueSymbolAgreesWithItsDefinitionWhileSymbolsChange) {
  // The reference answer tries 1, 2, 3 and so on, each padded to two digits ("01", then "100" once
  // past 99), and returns the first that IsUnique accepts.
  auto byDefinition = [this](const std::string& prefix) {
    for (int n = 1;; ++n) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%02d", n);
      if (model.IsUnique(prefix + digits, nullptr))
        return prefix + digits;
    }
  };
  // A fixed seed makes every run apply the same edits, so the step printed on failure can be
  // replayed.
  std::mt19937 rng(3);
  const TComptype kinds[] = {ctStatevar, ctConnector, ctParameter, ctAuxilvar};
  // Some names collide with generated symbols (X03, P07, C02); others only look similar (C1, XY05,
  // V010) and must not block "C01", "X05" or "V10".
  const char* names[] = {"X03", "C1", "P07", "rate", "X100", "C02", "XY05", "V010"};
  for (int step = 0; step < 2000; ++step) {
    // Operations 0 and 1 add, 2 renames and 3 deletes, so adding happens half the time; an empty
    // model always adds.
    const unsigned op = rng() % 4;
    if (op < 2 || model.Count() == 0)
      Add(kinds[rng() % 4]);
    else if (op == 2)
      model.Components(static_cast<int>(rng() % model.Count()))->SetSymbol(names[rng() % 8]);
    else
      model.DeleteComp(model.Components(static_cast<int>(rng() % model.Count())));
    for (const char* prefix : {"X", "C", "P", "V"})
      ASSERT_EQ(model.UniqueSymbol(prefix), byDefinition(prefix)) << step;
  }
}

TEST_F(Model, ScratchListsInListOrder) {
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  TTovalComponent* x2 = Add(ctStatevar, 300, 300);
  TTovalComponent* c1 = Add(ctConnector);
  TTovalComponent* c2 = Add(ctConnector);
  model.Connect(c1, x, true);
  model.Connect(c1, v, false);
  model.Connect(c2, v, true);
  EXPECT_EQ(model.CompsOfType(ctStatevar), (std::vector<TTovalComponent*>{x, x2}));
  // cTo returns connectors ending at v; c1 runs from x to v.
  EXPECT_EQ(model.Connectors(v, cTo), (std::vector<TTovalComponent*>{c1}));
  EXPECT_EQ(model.Connectors(v, cFrom), (std::vector<TTovalComponent*>{c2}));
  // c2 comes before c1 although c1 is earlier in the list: in the expected results, connectors
  // starting at the component come before those ending there.
  EXPECT_EQ(model.Connectors(v, cAll), (std::vector<TTovalComponent*>{c2, c1}));
  TTovalComponent* c3 = Add(ctConnector);
  model.Connect(c3, x, true);
  // A connector may not attach to itself, so this leaves c3's end open and SetaTo places it on x
  // directly.
  model.Connect(c3, c3, false);
  c3->SetaTo(x);
  // c3 both starts and ends at x, so it is listed twice.
  EXPECT_EQ(model.Connectors(x, cAll), (std::vector<TTovalComponent*>{c1, c3, c3}));
  // Both calls return the same storage, so each call overwrites the previous result and callers
  // must copy before calling again.
  EXPECT_EQ(&model.CompsOfType(ctFlow), &model.Connectors(x, cAll));
}

// The connection matrix: S = may be the start, E = may be the end.
TEST_F(Model, ConnectionMatrix) {
  // Each row lists, for a connector, a flow and a train in that order, which ends may attach to
  // that kind of component.
  const std::map<TComptype, std::array<const char*, 3>> matrix = {
      {ctStatevar, {"S", "SE", "SE"}},     {ctAuxilvar, {"SE", "", ""}},
      {ctParameter, {"S", "", ""}},        {ctExternvar, {"S", "", ""}},
      {ctConnector, {"", "", ""}},         {ctFlow, {"SE", "", ""}},
      {ctTrain, {"SE", "", ""}},           {ctCloud, {"", "SE", "SE"}},
      {ctPermanentVar, {"SE", "", ""}},    {ctUserFunction, {"S", "", ""}},
      {ctModelEquations, {"E", "E", "E"}}, {ctTextOnly, {"SE", "SE", "SE"}},
  };
  const TComptype connecting[] = {ctConnector, ctFlow, ctTrain};
  for (const auto& [target, row] : matrix) {
    TTovalComponent* t = Add(target, 500, 500);
    for (int k = 0; k < 3; ++k) {
      TTovalComponent* c = Add(connecting[k]);
      // Builds "S", "E", "SE" or "" from the two CanConnect answers, for comparison with the row.
      std::string allowed = std::string(model.CanConnect(c, t, true) ? "S" : "") +
                            (model.CanConnect(c, t, false) ? "E" : "");
      EXPECT_EQ(allowed, row[k]) << int(target) << " " << k;
      EXPECT_FALSE(model.CanConnect(c, c, true));
    }
  }
  // An auxiliary variable is not a connecting kind, so it cannot start on anything.
  TTovalComponent* v = Add(ctAuxilvar);
  EXPECT_FALSE(model.CanConnect(v, Add(ctStatevar), true));
}

TEST_F(Model, ACloudServesOneFlow) {
  TTovalComponent* w = Add(ctCloud);
  TTovalComponent* f1 = Add(ctFlow);
  TTovalComponent* f2 = Add(ctFlow);
  model.Connect(f1, w, true);
  EXPECT_EQ(f1->From(), w);
  // w already holds f1's start, so a second flow may not end there.
  EXPECT_FALSE(model.CanConnect(f2, w, false));
  // A flow may still reattach its own end to the cloud it holds.
  EXPECT_TRUE(model.CanConnect(f1, w, true));
  model.Connect(f2, w, false);
  // Connect checks the rule itself and leaves the end open when it is refused.
  EXPECT_EQ(f2->aTo(), nullptr);
}

// A cloud is free for a flow when no end but the flow's own holds it.
bool CloudFreeFor(const TTovalModel& model, const TTovalComponent* flow,
                  const TTovalComponent* cloud) {
  // Counts every start or end, across all components, that sits on the cloud. Example: if f1
  // starts at w, asking for f1 gives ends 1 with only f1 and so free; asking for f2 gives not
  // free.
  int ends = 0;
  bool onlyFlow = true;
  for (const auto& p : model.ComponentList())
    for (const TTovalComponent* end : {p->From(), p->aTo()})
      if (end == cloud) {
        ++ends;
        onlyFlow = onlyFlow && p.get() == flow;
      }
  return ends == 0 || (ends == 1 && onlyFlow);
}

// Whichever way an edit moves the ends of flows, the rule sees the ends as they are.
TEST_F(Model, ACloudServesOneFlowWhileTheSchemeChanges) {
  std::mt19937 rng(11);
  for (int i = 0; i < 8; ++i) {
    // Eight clouds and eight flow-like components; i = 0, 3 and 6 give trains, the rest flows.
    Add(ctCloud, i * 60, 0);
    Add(i % 3 ? ctFlow : ctTrain, i * 60, 100);
  }
  auto anyOf = [&](std::initializer_list<TComptype> kinds) -> TTovalComponent* {
    std::vector<TTovalComponent*> found;
    for (const auto& c : model.ComponentList())
      if (std::find(kinds.begin(), kinds.end(), c->TheType()) != kinds.end())
        found.push_back(c.get());
    // The generator is drawn only when a match exists, so the sequence of draws depends on the
    // state of the model.
    return found.empty() ? nullptr : found[rng() % found.size()];
  };
  for (int step = 0; step < 400; ++step) {
    TTovalComponent* f = anyOf({ctFlow, ctTrain});
    TTovalComponent* w = anyOf({ctCloud});
    TTovalComponent* other = anyOf({ctFlow, ctTrain});
    // The edits move flow ends in different ways: connecting, deleting, undoing, changing type,
    // reversing, copying another flow, and swapping list positions before adding.
    switch (rng() % 8) {
    case 0:
    case 1:
      if (f && w)
        model.Connect(f, w, rng() % 2 == 0);
      break;
    case 2:
      model.DeleteComp(anyOf({ctFlow, ctTrain, ctCloud}));
      break;
    case 3:
      model.Undo(rng() % 2 == 0);
      break;
    case 4:
      if (f)
        model.ChangeType(f, f->TheType() == ctFlow ? ctTrain : ctFlow);
      break;
    case 5:
      if (f)
        f->ReverseConnection();
      break;
    case 6:
      if (f && other && other != f)
        f->Assign(*other);
      break;
    case 7:
      model.ExchangeComps(f, w);
      Add(rng() % 2 ? ctCloud : ctFlow, static_cast<int>(rng() % 400), 50);
      break;
    }
    // After every edit, asking whether any flow or train may start at any cloud must agree with
    // the counted ends.
    for (const auto& p : model.ComponentList())
      for (const auto& q : model.ComponentList())
        if ((p->TheType() == ctFlow || p->TheType() == ctTrain) && q->TheType() == ctCloud) {
          ASSERT_EQ(model.CanConnect(p.get(), q.get(), true), CloudFreeFor(model, p.get(), q.get()))
              << step << " " << p->Symbol() << " " << q->Symbol();
        }
  }
}

TEST_F(Model, ConnectorsBetweenKinds) {
  TTovalComponent* f = Add(ctFlow);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  TTovalComponent* x = Add(ctStatevar, 300, 300);
  TTovalComponent* p = Add(ctParameter, 100, 300);
  TTovalComponent* c = Add(ctConnector);
  EXPECT_TRUE(model.CanConnect(c, f, true));
  // Per the matrix, a connector may start at a flow and end at an auxiliary variable.
  EXPECT_TRUE(model.CanConnect(c, v, false));
  model.Connect(c, v, true);
  // A connector may not end at a state variable, so this is refused and aTo stays null.
  model.Connect(c, x, false);
  EXPECT_EQ(c->From(), v);
  EXPECT_EQ(c->aTo(), nullptr);
  // Parameters accept only the start of a connector, so this end is refused too.
  model.Connect(c, p, false);
  EXPECT_EQ(c->aTo(), nullptr);
}

TEST_F(Model, ConnectMovesTheEndsOntoTheOutline) {
  TTovalComponent* a = Add(ctStatevar, 0, 0);
  TTovalComponent* b = Add(ctAuxilvar, 300, 0);
  TTovalComponent* c = Add(ctConnector, 200, 22);
  c->SetX(400);
  c->SetY(22);
  model.Connect(c, a, true);
  // The start moves from a's position onto its outline at x 52, keeping the connector's y of 22.
  EXPECT_EQ(c->FromX(), 52);
  EXPECT_EQ(c->FromY(), 22);
  b->SetSyntaxError("No Error");
  model.Connect(c, b, false);
  // Attaching an end clears the target's syntax-error text.
  EXPECT_EQ(b->SyntaxError(), "");
  EXPECT_EQ(c->Y(), 22);
  // The connector's position ends left of b, which sits at x 300.
  EXPECT_LT(c->X(), 300);
}

TEST_F(Model, DeletingAStateVariableLeavesItsFlowsOpen) {
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* y = Add(ctStatevar, 300, 0);
  TTovalComponent* f = Add(ctFlow, 100, 20);
  model.Connect(f, x, true);
  model.Connect(f, y, false);
  f->SetSyntaxError("Error 1.1");
  y->SetSyntaxError("Error 2.1");
  model.DeleteComp(x);
  ASSERT_EQ(model.Count(), 2);
  // Only the end on the deleted component is cleared; the other still points at y.
  EXPECT_EQ(f->From(), nullptr);
  EXPECT_EQ(f->aTo(), y);
  // Deletion clears the syntax-error text on both the flow and the component it still touches.
  EXPECT_EQ(f->SyntaxError(), "");
  EXPECT_EQ(y->SyntaxError(), "");
  EXPECT_EQ(model.IndexOf("X01"), -1);
  // The flow shifts from index 2 to index 1 once X01 is gone.
  EXPECT_EQ(model.IndexOf("F01"), 1);
}

TEST_F(Model, DeleteSelectionTakesTheCloudsAlong) {
  TTovalComponent* w1 = Add(ctCloud, 0, 0);
  TTovalComponent* w2 = Add(ctCloud, 300, 0);
  Add(ctStatevar, 0, 200);
  TTovalComponent* f = Add(ctFlow, 100, 0);
  model.Connect(f, w1, true);
  model.Connect(f, w2, false);
  model.SetSelected(f);
  model.DeleteSelection();
  // Deleting the flow also removes both clouds at its ends; the unrelated state variable stays.
  ASSERT_EQ(model.Count(), 1);
  EXPECT_EQ(model.Components(0)->TheType(), ctStatevar);
  EXPECT_EQ(model.Selected(), nullptr);
}

TEST_F(Model, DeleteSelectionOfSeveralAsksFirst) {
  std::vector<TTovalComponent*> all{Add(ctStatevar), Add(ctParameter), Add(ctAuxilvar)};
  model.MultiSelect(all);
  // With several components chosen, the single selection is empty while IsSelected still reports
  // each one.
  EXPECT_EQ(model.Selected(), nullptr);
  EXPECT_TRUE(model.IsSelected(all[1]));
  host.Answer = false;
  model.DeleteSelection();
  // Declining the one question leaves all three components in place.
  EXPECT_EQ(model.Count(), 3);
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions[0], "OK to delete selection?");
  host.Answer = true;
  model.DeleteSelection();
  EXPECT_EQ(model.Count(), 0);
  EXPECT_TRUE(model.SelectList().empty());
}

TEST_F(Model, DeleteIsolatedComponents) {
  TTovalComponent* x = Add(ctStatevar);
  Add(ctParameter);
  TTovalComponent* f = Add(ctFlow);
  Add(ctTextOnly);
  model.Connect(f, x, false);
  model.DeleteIsolatedComponents();
  // The parameter and the text have no connections and go; x and the flow attached to it stay, in
  // their order.
  EXPECT_EQ(model.Count(), 2);
  EXPECT_EQ(model.Components(0), x);
  EXPECT_EQ(model.Components(1), f);
}

TEST_F(Model, ChangeTypeToTheSameKindDoesNothing) {
  TTovalComponent* x = Add(ctStatevar);
  auto before = Picture();
  // Asking for the current kind returns nullptr and leaves both the picture and the list
  // unchanged.
  EXPECT_EQ(model.ChangeType(x, ctStatevar), nullptr);
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(model.Components(0), x);
}

TEST_F(Model, ChangeTypeMovesTheConnections) {
  TTovalComponent* x = Add(ctStatevar, 0, 0);
  TTovalComponent* w = Add(ctCloud, 300, 0);
  TTovalComponent* f = Add(ctFlow, 100, 0);
  model.Connect(f, x, true);
  model.Connect(f, w, false);
  // The returned component replaces the cloud, keeping its symbol and taking over the flow's end.
  TTovalComponent* s = model.ChangeType(w, ctStatevar);
  EXPECT_EQ(model.Count(), 3);
  EXPECT_EQ(f->aTo(), s);
  EXPECT_EQ(s->Symbol(), "W01");
  TTovalComponent* t = model.ChangeType(f, ctTrain);
  EXPECT_EQ(t->From(), x);
  EXPECT_EQ(t->aTo(), s);
  // A train in the model switches the model kind.
  EXPECT_EQ(model.ModelKind(), mkTrain);
  // A box is attached to nothing, whatever it was before.
  TTovalComponent* v = model.ChangeType(t, ctAuxilvar);
  EXPECT_EQ(v->From(), nullptr);
  EXPECT_EQ(v->aTo(), nullptr);
}

TEST_F(Model, RenameSymbolRewritesWholeWordsOnly) {
  TTovalComponent* a = Add(ctAuxilvar);
  a->SetExpression("x+xx*x2+x");
  a->SetExpression2("x");
  a->SetText("x");
  // Only Expression is rewritten; Expression2 and Text keep "x", and "xx" and "x2" are not
  // whole-word matches.
  model.RenameSymbol("x", "y");
  EXPECT_EQ(a->Expression(), "y+xx*x2+y");
  EXPECT_EQ(a->Expression2(), "x");
  EXPECT_EQ(a->Text(), "x");
  model.RenameSymbol("y", "y_y");
  EXPECT_EQ(a->Expression(), "y_y+xx*x2+y_y");
  // An empty new name leaves the expressions as they were.
  model.RenameSymbol("y_y", "");
  EXPECT_EQ(a->Expression(), "y_y+xx*x2+y_y");
}

TEST_F(Model, PosWord) {
  struct Row {
    const char* sub;
    const char* s;
    int from, expected;
  };
  // Positions count from 1 and 0 means not found. A match must not touch a letter, digit or
  // underscore, so "x" in "x_1*x" is found at 5. An empty word, a word longer than the text, or a
  // start past the end all give 0.
  const Row rows[] = {{"x", "x+xx", 1, 1},  {"x", "x+xx", 2, 0}, {"x", "ax+x", 1, 4},
                      {"x", "x_1*x", 1, 5}, {"x", "(x)", 1, 2},  {"", "x", 1, 0},
                      {"ab", "a", 1, 0},    {"x", "x", 5, 0}};
  for (const Row& r : rows)
    EXPECT_EQ(PosWord(r.sub, r.s, r.from), r.expected) << r.sub << " in " << r.s;
}

TEST_F(Model, RemoveTime) {
  Add(ctStatevar);
  Add(ctAuxilvar)->SetSymbol("aX01");
  // With false, "(t)" after a component symbol is removed, even when repeated. With true it is
  // added after each symbol that lacks it, but not inside the longer name aX01.
  const std::tuple<const char*, bool, const char*> rows[] = {
      {"a*X01(t)", false, "a*X01"},
      {"X01+aX01", true, "X01(t)+aX01"},
      {"X01(t)*X01", true, "X01(t)*X01(t)"},
      {"X01(t)(t)", false, "X01"},
  };
  for (auto [in, add, out] : rows)
    EXPECT_EQ(model.removet(in, add), out) << in;
}

TEST_F(Model, MatrixOffResetsSizes) {
  TTovalComponent* x = Add(ctStatevar);
  model.SetIsMatrix(true);
  x->SetNRows(3);
  x->SetNCols(2);
  // Turning matrix mode off resets every size to 1 by 1.
  model.SetIsMatrix(false);
  EXPECT_EQ(x->NRows(), 1);
  EXPECT_EQ(x->NCols(), 1);
}

TEST_F(Model, HidingParametersHidesTheirConnectors) {
  TTovalComponent* p = Add(ctParameter);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  TTovalComponent* c = Add(ctConnector);
  model.Connect(c, p, true);
  model.SetParsVisible(false);
  EXPECT_FALSE(p->Visible());
  // Hiding parameters also hides the connector that starts at one; the auxiliary variable stays
  // visible.
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(v->Visible());
  model.SetParsVisible(true);
  EXPECT_TRUE(c->Visible());
}

TEST_F(Model, TheFirstFlowDecidesTheModelKind) {
  EXPECT_EQ(model.ModelKind(), mkUnknown);
  TTovalComponent* t = Add(ctTrain);
  EXPECT_EQ(model.ModelKind(), mkTrain);
  // The host's flow and train commands are enabled to match the model kind.
  EXPECT_FALSE(host.FlowEnabled);
  EXPECT_TRUE(host.TrainEnabled);
  Add(ctFlow);
  // A later flow does not change the kind the train set.
  EXPECT_EQ(model.ModelKind(), mkTrain);
  model.DeleteComp(t);
  // Once the train is gone, the remaining flow decides the kind and the host's commands follow.
  EXPECT_EQ(model.ModelKind(), mkFlow);
  EXPECT_TRUE(host.FlowEnabled);
  EXPECT_FALSE(host.TrainEnabled);
}

TEST_F(Model, ReorderSortsByIDAndRenumbers) {
  TTovalComponent* a = Add(ctStatevar);
  TTovalComponent* b = Add(ctStatevar);
  TTovalComponent* c = Add(ctStatevar);
  a->SetID(10);
  b->SetID(5);
  c->SetID(7);
  // Sorts by ID (5, 7, 10 gives b, c, a) and then renumbers by position, so a, now third, gets ID
  // 2.
  model.ReorderComponents();
  EXPECT_EQ(model.Components(0), b);
  EXPECT_EQ(model.Components(1), c);
  EXPECT_EQ(model.Components(2), a);
  EXPECT_EQ(a->ID(), 2);
  EXPECT_EQ(model.IndexOf("X01"), 2);
}

TEST_F(Model, SymbolOrderings) {
  TTovalComponent* a = Add(ctStatevar);
  TTovalComponent* b = Add(ctStatevar);
  a->SetSymbol("beta");
  b->SetSymbol("Alpha");
  EXPECT_TRUE(SymbolAscending(b, a));
  EXPECT_TRUE(SymbolDescending(a, b));
  EXPECT_TRUE(IDAscending(a, b));
}

class RecordingLink : public TNoDocument {
public:
  std::vector<std::string> Calls;
  // Reports data only for "X01"; every other symbol answers -1.
  int HasData(const std::string& s) const override { return s == "X01" ? 1 : -1; }
  void deletedata(const std::string& s) override { Calls.push_back("delete " + s); }
  void RenameSymbolData(const std::string& o, const std::string& n) override {
    Calls.push_back("rename " + o + " " + n);
  }
  void ClearDatafile() override { Calls.push_back("clear data"); }
  void ClearDescription() override { Calls.push_back("clear description"); }
  void ClearModelTexts() override { Calls.push_back("clear texts"); }
};

TEST_F(Model, ClearEmptiesTheModelButKeepsStyles) {
  RecordingLink link;
  model.SetDocumentLink(&link);
  TComponentStyles s = model.Styles();
  // Changes a style so the test can check that Clear keeps it.
  s[0].width = 66;
  model.SetStyles(s);
  model.SetParsVisible(false);
  model.SetIsMatrix(true);
  model.SetDataFileChanged(true);
  model.SetSelected(Add(ctStatevar));
  Add(ctFlow);
  model.Clear();
  EXPECT_EQ(model.Count(), 0);
  EXPECT_EQ(model.Selected(), nullptr);
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.IsMatrix());
  EXPECT_FALSE(model.DataFileChanged());
  EXPECT_FALSE(model.ParsVisible());
  EXPECT_EQ(model.ModelKind(), mkUnknown);
  EXPECT_TRUE(model.ActiveUndo());
  EXPECT_EQ(model.Styles()[0].width, 66);
  EXPECT_EQ(host.HideParametersCaption, "Hide parameters");
  // The link is cleared in this order: texts, description, then data.
  EXPECT_EQ(link.Calls,
            (std::vector<std::string>{"clear texts", "clear description", "clear data"}));
  // Symbol numbering starts again from X01.
  EXPECT_EQ(Add(ctStatevar)->Symbol(), "X01");
  // The link is a local, so the model must let go of its address before the test returns.
  model.SetDocumentLink(nullptr);
}

TEST_F(Model, DeletingAComponentWithDataAsksAboutItsColumn) {
  RecordingLink link;
  model.SetDocumentLink(&link);
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* y = Add(ctStatevar);
  x->SetHasData(true);
  y->SetHasData(true);
  host.Answer = true;
  model.DeleteComp(y);
  // y is flagged as having data, but the link reports none for X02, so nothing is asked.
  EXPECT_TRUE(host.Questions.empty());
  model.DeleteComp(x);
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions[0], "Do you want to delete the data of \"X01\" also?");
  // With the answer yes, the link is told to delete X01's data.
  EXPECT_EQ(link.Calls, (std::vector<std::string>{"delete X01"}));
  model.SetDocumentLink(nullptr);
}

} // namespace
