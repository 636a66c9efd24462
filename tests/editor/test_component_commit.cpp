// The component dialog's write-back: the values in, one undo step out.
#include "scheme_fixture.h"

#include "editor/component_commit.h"

namespace {

class ComponentCommit : public SchemeTest {
public:
  // The values the dialog shows of the component before the user changes any.
  static TComponentValues Shown(const TTovalComponent& c, bool isMatrix = false) {
    TComponentValues v;
    v.Expression = c.Expression();
    v.Expression2 = c.Expression2();
    v.Unit = c.TheUnit();
    v.Description = c.Description();
    v.Symbol = c.Symbol();
    v.From = c.From();
    v.To = c.aTo();
    v.HasData = c.HasData();
    v.IsMatrix = isMatrix;
    v.NRows = c.NRows();
    v.NCols = c.NCols();
    return v;
  }

  // Steps that Undo can take back; undoing and redoing them re-creates components, so pointers
  // into the model are found again afterwards.
  int UndoSteps() {
    int n = 0;
    while (model.CanUndo()) {
      model.Undo(false);
      ++n;
    }
    while (model.CanRedo())
      model.Undo(true);
    return n;
  }
};

struct TCommitCase {
  const char* What;
  void (*Change)(TComponentValues&);
};

// Whatever the dialog changed, on a component selected before or not, one undo brings back the
// component as it was and one redo the edit.
TEST_F(ComponentCommit, EveryChangeIsOneStep) {
  const TCommitCase cases[] = {
      {"expression", [](TComponentValues& v) { v.Expression = "2*K"; }},
      {"symbol", [](TComponentValues& v) { v.Symbol = "rate"; }},
      {"unit and description",
       [](TComponentValues& v) {
         v.Unit = "kg";
         v.Description = "growth";
       }},
      {"data", [](TComponentValues& v) { v.HasData = true; }},
      {"matrix size",
       [](TComponentValues& v) {
         v.IsMatrix = true;
         v.NRows = 3;
         v.NCols = 2;
       }},
  };
  for (bool selectedBefore : {true, false}) {
    for (const TCommitCase& c : cases) {
      TNullHost caseHost;
      TTovalModel caseModel(&caseHost);
      TTovalComponent* k = caseModel.AddComponent(300, 100, ctParameter);
      TTovalComponent* v = caseModel.AddComponent(100, 100, ctAuxilvar);
      k->ReadSymbol("K");
      v->SetExpression("K");
      caseModel.SetSelected(selectedBefore ? v : k);
      TComponentValues values = Shown(*v);
      c.Change(values);
      ASSERT_TRUE(ChangesComponent(values, *v)) << c.What;

      const std::vector<std::string> before = {v->Symbol(), v->Expression(), v->TheUnit(),
                                               v->Description()};
      CommitComponent(caseModel, *v, values);
      // The window then shows the committed values in its in-place editors.
      caseHost.Edits = {v->Text(), v->Symbol(), v->Expression()};
      EXPECT_EQ(caseModel.Selected(), v) << c.What;
      EXPECT_EQ(caseModel.UndoName(), "Edit component") << c.What;
      const std::vector<std::string> after = {v->Symbol(), v->Expression(), v->TheUnit(),
                                              v->Description()};
      const bool hasData = v->HasData();
      const int rows = v->NRows();

      caseModel.Undo(false);
      EXPECT_EQ(
          (std::vector<std::string>{v->Symbol(), v->Expression(), v->TheUnit(), v->Description()}),
          before)
          << c.What << (selectedBefore ? ", selected before" : "");
      EXPECT_FALSE(v->HasData()) << c.What;
      EXPECT_EQ(v->NRows(), 1) << c.What;
      caseModel.Undo(true);
      EXPECT_EQ(
          (std::vector<std::string>{v->Symbol(), v->Expression(), v->TheUnit(), v->Description()}),
          after)
          << c.What;
      EXPECT_EQ(v->HasData(), hasData) << c.What;
      EXPECT_EQ(v->NRows(), rows) << c.What;
    }
  }
}

// A host that refuses every new symbol, as the user does who gives up a rename.
class RefusingHost : public TNullHost {
public:
  std::string VetSymbol(const std::string&, TTovalComponent* comp) override {
    return comp->Symbol();
  }
};

// Writing back what the component already holds, or a rename that is refused, adds no step to
// the selected component; the step that selected it stays.
TEST_F(ComponentCommit, NoChangeAddsNoStep) {
  TTovalComponent* x = Add(ctStatevar);
  model.SetSelected(x);
  const int steps = UndoSteps();
  x = model.FindComponent("X01");
  CommitComponent(model, *x, Shown(*x));
  EXPECT_EQ(UndoSteps(), steps);

  RefusingHost refusing;
  TTovalModel refusedModel(&refusing);
  TTovalComponent* p = refusedModel.AddComponent(100, 100, ctParameter);
  refusedModel.SetSelected(p);
  TComponentValues rename = Shown(*p);
  rename.Symbol = "rate";
  CommitComponent(refusedModel, *p, rename);
  EXPECT_EQ(p->Symbol(), "P01");
  refusedModel.Undo(false);
  EXPECT_EQ(refusedModel.Count(), 1) << "only the selecting was undone";
  refusedModel.Undo(false);
  EXPECT_EQ(refusedModel.Count(), 0);
}

// A connector's ends follow the chosen components; a cleared end lets go; undo restores both.
TEST_F(ComponentCommit, EndsAreRewiredAndRestored) {
  TTovalComponent* a = Add(ctAuxilvar, 100, 100);
  TTovalComponent* b = Add(ctAuxilvar, 300, 100);
  TTovalComponent* c = Add(ctAuxilvar, 300, 300);
  TTovalComponent* con = Add(ctConnector, 200, 100);
  model.Connect(con, a, true);
  model.Connect(con, b, false);
  model.UpdateConnections();
  model.SetSelected(con);

  TComponentValues values = Shown(*con);
  values.From = c;
  values.To = nullptr;
  CommitComponent(model, *con, values);
  EXPECT_EQ(con->From(), c);
  EXPECT_EQ(con->aTo(), nullptr);

  model.Undo(false);
  model.UpdateConnections();
  EXPECT_EQ(con->From(), a);
  EXPECT_EQ(con->aTo(), b);
}

} // namespace
