// The in-place editors follow the selection, undo, renames and the connect question, and hand
// what was typed in to the component the selection leaves.
#include "editor/inplace_editors.h"
#include "scheme/components/components.h"
#include "scheme/draw/recording_canvas.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"
#include "scheme_fixture.h"

#include <string>

namespace {

// A window without widgets: the model's reports reach the editors' controller, and the editors
// are kept in memory.
class TEditingHost : public TNullHost, public TRecordedEditors {
public:
  // Built on the host itself, so the editors the controller sets are the recorded ones the tests
  // read through host.Editors.
  TInplaceEditors Inplace{*this};

  // Each model report is passed straight to the controller. Only SelectionLeaving gets a non-const
  // component, since that is where typed text is stored into it.
  void SelectionLeaving(TTovalComponent& comp) override { Inplace.SelectionLeaving(comp); }
  void ComponentSelected(const TTovalComponent& comp) override { Inplace.ComponentSelected(comp); }
  void SelectionCleared() override { Inplace.SelectionCleared(); }
  void SelectedRestored(const TTovalComponent& comp) override { Inplace.SelectedRestored(comp); }
  void SelectedRenamed(const TTovalComponent& comp) override { Inplace.SelectedRenamed(comp); }
  void ConnectOffered(const TTovalComponent& dragged, bool offered) override {
    Inplace.ConnectOffered(dragged, offered);
  }
};

class InplaceEditorsTest : public SchemeTestOn<TEditingHost> {
public:
  // Types text into the in-place editors, as the user does while the component is selected.
  void TypeInEditors(const std::string& text, const std::string& symbol,
                     const std::string& expression) {
    host.Editors[ieText].Text = text;
    host.Editors[ieSymbol].Text = symbol;
    host.Editors[ieExpression].Text = expression;
  }
};

// An edit made through the editors is one undoable step. Undo restores "1", reselects v and
// reloads its expression editor; Undo(true) reapplies "2", and undo still works after that.
TEST_F(InplaceEditorsTest, ExpressionChangeGoesBackAndForth) {
  TTovalComponent* v = Add(ctAuxilvar);
  v->SetExpression("1");
  model.SetSelected(v);
  TypeInEditors(v->Text(), v->Symbol(), "2");
  model.SetSelected(nullptr);
  EXPECT_EQ(v->Expression(), "2");
  model.Undo(false);
  EXPECT_EQ(v->Expression(), "1");
  EXPECT_EQ(model.Selected(), v);
  EXPECT_EQ(host.Editors[ieExpression].Text, "1");
  model.Undo(true);
  EXPECT_EQ(v->Expression(), "2");
  model.Undo(false);
  EXPECT_EQ(v->Expression(), "1");
}

// Leaving the selection stores text, symbol and expression together. The rename from V01 is
// carried into w's expression, the expression editor is hidden and the status is cleared.
TEST_F(InplaceEditorsTest, DeselectingCommitsTheEditors) {
  TTovalComponent* v = Add(ctAuxilvar);
  TTovalComponent* w = Add(ctAuxilvar, 300, 100);
  w->SetExpression("V01*2");
  model.SetSelected(v);
  TypeInEditors("Speed", "speed", "3*4");
  model.SetSelected(nullptr);
  EXPECT_EQ(v->Text(), "Speed");
  EXPECT_EQ(v->Symbol(), "speed");
  EXPECT_EQ(v->Expression(), "3*4");
  EXPECT_EQ(w->Expression(), "speed*2");
  EXPECT_FALSE(host.Editors[ieExpression].Visible);
  EXPECT_EQ(host.Status, "");
}

// Only whole-symbol references are rewritten, so P011 stays. The dependent's stored syntax result
// is cleared, and the symbol editor and the model's lookup both follow the new name.
TEST_F(InplaceEditorsTest, SymbolSetterRenamesAndClearsDependentChecks) {
  TTovalComponent* p = Add(ctParameter);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  TTovalComponent* c = Add(ctConnector);
  model.Connect(c, p, true);
  model.Connect(c, v, false);
  v->SetExpression("2*P01+P011");
  v->SetSyntaxError("No Error");
  model.SetSelected(p);
  p->SetSymbol("rate");
  EXPECT_EQ(v->Expression(), "2*rate+P011");
  EXPECT_EQ(v->SyntaxError(), "");
  EXPECT_EQ(host.Editors[ieSymbol].Text, "rate");
  EXPECT_EQ(model.FindComponent("rate"), p);
  EXPECT_EQ(model.IndexOf("P01"), -1);
}

// Selecting a state variable fills all three editors, shows "symbol = " in the status and sets no
// drag kind. A cloud hides the editors and clears the status; a connector clears even an unrelated
// status text.
TEST_F(InplaceEditorsTest, SelectLoadsTheEditors) {
  TTovalComponent* x = Add(ctStatevar);
  model.SetSelected(x);
  EXPECT_EQ(host.Editors[ieText].Text, "State var");
  EXPECT_EQ(host.Editors[ieSymbol].Text, "X01");
  EXPECT_EQ(host.Editors[ieSymbol].Color, clWhite);
  EXPECT_EQ(host.Editors[ieExpression].Text, "0.01");
  EXPECT_TRUE(host.Editors[ieExpression].Visible);
  EXPECT_EQ(host.Status, "X01 = ");
  EXPECT_EQ(x->DragKind(), dUnknown);

  TTovalComponent* w = Add(ctCloud);
  host.Editors[ieText].Visible = true;
  model.SetSelected(w);
  EXPECT_FALSE(host.Editors[ieText].Visible);
  EXPECT_FALSE(host.Editors[ieExpression].Visible);
  EXPECT_EQ(host.Status, "");

  TTovalComponent* c = Add(ctConnector);
  host.Status = "busy";
  model.SetSelected(c);
  EXPECT_EQ(host.Status, "");
}

// Renaming a component that is not selected must not leave its symbol in the editor of the one
// that is: the next change of selection would store it there.
TEST_F(InplaceEditorsTest, RenamingAnotherComponentLeavesTheSelectedOnesEditor) {
  TTovalComponent* selected = Add(ctParameter, 100, 100);
  TTovalComponent* other = Add(ctParameter, 300, 100);
  model.SetSelected(selected);
  const std::string kept = selected->Symbol();
  other->SetSymbol("growth");
  EXPECT_EQ(host.Editors[ieSymbol].Text, kept);
  model.SetSelected(nullptr);
  EXPECT_EQ(selected->Symbol(), kept);
  EXPECT_EQ(other->Symbol(), "growth");
}

// With the connector's end held, dragging over v offers a connection in the status. The end snaps
// to v's connect point for the cursor plus the 3-pixel grab offset, and the expression editor is
// hidden. Dragging off clears the offer and leaves the end at cursor plus offset, 103,103.
TEST_F(InplaceEditorsTest, DraggingAConnectorEndOverAVariableOffersToConnect) {
  TTovalComponent* v = Add(ctAuxilvar, 200, 200);
  TTovalComponent* c = Add(ctConnector, 0, 0);
  model.SetSelected(c);
  host.ConnectorDown = true;
  c->DragComponent(2, 2); // grabbed 3 before the end
  c->DragComponent(220, 220);
  EXPECT_EQ(host.Status, "Connect to " + v->Symbol() + "?");
  EXPECT_EQ((TPoint{c->X(), c->Y()}), v->ConnectPoint({223, 223}));
  EXPECT_FALSE(host.Editors[ieExpression].Visible);
  c->DragComponent(100, 100);
  EXPECT_EQ(host.Status, "");
  EXPECT_EQ((TPoint{c->X(), c->Y()}), (TPoint{103, 103}));
}

// Label rectangles come from a draw at zoom 1, then zoom is set to 2. Clicks are given unzoomed,
// while the edit is placed and sized zoomed: left is twice s.Left, and width is twice the label
// width plus 15.
TEST_F(InplaceEditorsTest, AClickOnALabelOpensItsEditor) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  TRecordingCanvas canvas;
  model.Draw(canvas);
  TRect s = x->SymbolRect();
  TRect t = x->TextRect();
  model.ZoomCanvas().SetZoomfactor(2);
  EXPECT_EQ(host.Inplace.OpenLabelAt(*x, s.Left + 1, s.Top + 1), ieSymbol);
  const auto& edit = host.Editors[ieSymbol];
  EXPECT_TRUE(edit.Visible);
  EXPECT_EQ(edit.Text, "X01");
  EXPECT_EQ(edit.Left, 2 * s.Left);
  EXPECT_EQ(edit.Width, 2 * (s.Right - s.Left + 15));
  EXPECT_EQ(edit.FontSize, 18);
  EXPECT_EQ(host.Focused, ieSymbol);
  // Opening the text edit takes over what was typed in the symbol edit.
  host.Editors[ieSymbol].Text = "Stock";
  EXPECT_EQ(host.Inplace.OpenLabelAt(*x, t.Left + 1, t.Top + 1), ieText);
  EXPECT_EQ(x->Symbol(), "Stock");
  EXPECT_FALSE(host.Editors[ieSymbol].Visible);
  EXPECT_TRUE(host.Editors[ieText].Visible);
  EXPECT_EQ(host.Editors[ieText].Height, 42);
  EXPECT_EQ(host.Focused, ieText);
  // Off the labels nothing opens.
  EXPECT_EQ(host.Inplace.OpenLabelAt(*x, t.Left, t.Top + 1), std::nullopt);
  EXPECT_TRUE(host.Editors[ieText].Visible);
}

} // namespace
