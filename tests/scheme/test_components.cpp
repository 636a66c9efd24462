/*
 * Checks what a component of each kind starts with and how its setters, ChangeType and its hints
 * behave. Components are created through the fixture's Add and changed through the model, so the
 * tests also see the side effects on the model and on the host: cached check results being
 * cleared, the status label, the hint colour and list positions. Several tests work through one
 * scheme and build on the components added earlier in the same test.
 */
#include "scheme_fixture.h"

namespace {

using Components = SchemeTest;

TEST_F(Components, ConstructorDefaults) {
  struct Row {
    TComptype kind;
    const char* symbol;
    const char* text;
    const char* expression;
    bool hasData;
    int width;
  };
  // Each kind has its own letter with a counter. The permanent variable and the equation block
  // share M, so they get M01 and M02.
  const Row rows[] = {
      {ctStatevar, "X01", "State var", "0.01", false, 50},
      {ctAuxilvar, "V01", "Auxiliary var", "", false, 50},
      {ctParameter, "P01", "Parameter", "", false, 30},
      {ctExternvar, "E01", "Externvar", "", true, 30},
      {ctConnector, "C01", "", "", false, 5},
      {ctFlow, "F01", "Flow", "", false, 30},
      {ctTrain, "T01", "Discrete flow", "", false, 30},
      {ctCloud, "W01", "", "", false, 19},
      {ctPermanentVar, "M01", "Auxiliary var", "", false, 50},
      {ctUserFunction, "U01", "User function", "", false, 45},
      {ctModelEquations, "M02", "Model equations", "", false, 150},
      {ctTextOnly, "Q01", "Text", "", false, 150},
  };
  int id = 0;
  for (const Row& r : rows) {
    TTovalComponent* c = Add(r.kind, 40, 60);
    EXPECT_EQ(c->TheType(), r.kind);
    EXPECT_EQ(c->Symbol(), r.symbol);
    EXPECT_EQ(c->Text(), r.text) << r.symbol;
    EXPECT_EQ(c->Expression(), r.expression) << r.symbol;
    EXPECT_EQ(c->HasData(), r.hasData) << r.symbol;
    EXPECT_EQ(c->width(), r.width) << r.symbol;
    // IDs count from 0 in creation order, across all kinds.
    EXPECT_EQ(c->ID(), id++);
    EXPECT_EQ(c->NCols(), 1);
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->SymbolRect(), NoRect);
    // Only connectors, flows and discrete flows count as connecting kinds.
    EXPECT_EQ(c->IsConnector(), r.kind == ctConnector || r.kind == ctFlow || r.kind == ctTrain);
  }
}

TEST_F(Components, PermanentVariableKeepsTheAuxiliaryText) {
  TTovalComponent* m = Add(ctPermanentVar);
  EXPECT_EQ(m->Text(), "Auxiliary var");
  EXPECT_EQ(m->Symbol().front(), 'M');
  // A permanent variable shows the auxiliary text and starts with Expression2 set to "0".
  EXPECT_EQ(m->Expression2(), "0");
}

TEST_F(Components, EndPointsOfConnectingKinds) {
  TTovalComponent* c = Add(ctConnector, 10, 20);
  // Added at (10,20), a connector starts there and ends 5 further right and 5 further down.
  EXPECT_EQ(c->FromX(), 10);
  EXPECT_EQ(c->FromY(), 20);
  EXPECT_EQ(c->X(), 15);
  EXPECT_EQ(c->Y(), 25);
  auto* f = static_cast<TFlow*>(Add(ctFlow, 10, 20));
  EXPECT_EQ(f->FromX(), 10);
  EXPECT_EQ(f->X(), 10);
  EXPECT_EQ(f->ValveX(), 10);
  // A new flow starts with its end on its start and the valve halfway between them.
  EXPECT_DOUBLE_EQ(f->ValveRelXpos(), 0.5);
  f->SetValveX(30);
  f->SetX(40);
  EXPECT_EQ(f->ValveX(), 60);
  // Non-connecting kinds have no start point.
  EXPECT_EQ(Add(ctStatevar)->FromX(), NoCoord);
}

TEST_F(Components, ExpressionTypes) {
  // Every other kind that has an expression is labelled "Expression", as the two last rows show.
  const std::pair<TComptype, const char*> rows[] = {{ctStatevar, "Initial condition"},
                                                    {ctParameter, "Value"},
                                                    {ctExternvar, "Default value"},
                                                    {ctUserFunction, "Define MATLAB function"},
                                                    {ctModelEquations, "Whole model equations"},
                                                    {ctAuxilvar, "Expression"},
                                                    {ctFlow, "Expression"}};
  for (auto [kind, label] : rows)
    EXPECT_EQ(Add(kind)->ExpressionType(), label);
}

TEST_F(Components, OutsideOptions) {
  auto* e = static_cast<TExternvar*>(Add(ctExternvar));
  const std::pair<TOutsideRange, const char*> rows[] = {
      {tsNoCycle, "-n"}, {tsCycle, "-c"}, {tsFloor, "-f"}, {tsCycleFloor, "-c -f"}};
  for (auto [range, option] : rows) {
    e->SetOutsideRange(range);
    EXPECT_EQ(e->OutsideOption(), option);
  }
}

TEST_F(Components, ExpressionSetterJoinsContinuationsAndTrims) {
  TTovalComponent* v = Add(ctAuxilvar);
  v->SetSyntaxError("No Error");
  // The "..." continuation is joined with the line break that follows it, the surrounding
  // whitespace is trimmed, and any cached check result is cleared.
  v->SetExpression("  a*x...\r\n+b\t\r\n");
  EXPECT_EQ(v->Expression(), "a*x+b");
  EXPECT_EQ(v->SyntaxError(), "");
}

TEST_F(Components, ExpressionClearsChecksOfWhatDependsOnIt) {
  TTovalComponent* p = Add(ctParameter);
  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  TTovalComponent* c = Add(ctConnector);
  model.Connect(c, p, true);
  model.Connect(c, v, false);
  c->SetSyntaxError("No Error");
  v->SetSyntaxError("No Error");
  // Changing p clears the cached results of the connector leaving p and of v, which that connector
  // feeds.
  p->SetExpression("3");
  EXPECT_EQ(c->SyntaxError(), "");
  EXPECT_EQ(v->SyntaxError(), "");
}

TEST_F(Components, ExpressionFmtDecodesLineBreaks) {
  TTovalComponent* v = Add(ctModelEquations);
  v->SetExpression("a=1;\\nb=2");
  // The stored "\\n" is turned into a CRLF break for editing.
  EXPECT_EQ(v->ExpressionFmt(), "a=1;\r\nb=2");
}

TEST_F(Components, DisplExpressionShortensLongOnesAndSplitsMatrixRows) {
  TTovalComponent* v = Add(ctAuxilvar);
  std::string e = std::string(100, 'a') + std::string(50, 'b') + std::string(100, 'c');
  v->SetExpression(e);
  // 250 characters keep their first and last 100, with "(...)" between them and a marker after.
  EXPECT_EQ(v->DisplExpression(),
            std::string(100, 'a') + "\n(...)\n" + std::string(100, 'c') + " (partly shown)");
  v->SetExpression("[1,2;3,4]");
  // Inside brackets, a line break is added after each ";". The plain "a;b" below stays on one
  // line.
  EXPECT_EQ(v->DisplExpression(), "[1,2;\n3,4]");
  v->SetExpression("a;b");
  EXPECT_EQ(v->DisplExpression(), "a;b");
}

TEST_F(Components, CleanHintText) {
  const std::pair<const char*, const char*> rows[] = {
      {"a=1;", "a=1"}, {"% comment\r\na=1\r\nb=2;\r\n", "a=1\r\nb=2"}, {"x\ny", "x\r\ny"}, {"", ""},
      {"%only", ""},
  };
  for (auto [in, out] : rows)
    EXPECT_EQ(CleanHintText(in), out) << in;
}

TEST_F(Components, TextOfAFreeTextSetsItsWidth) {
  TTovalComponent* q = Add(ctTextOnly);
  EXPECT_EQ(q->width(), 150);
  q->SetText("ab");
  // A two-letter text gets 70, while 20 letters get 20 times the host's character width.
  EXPECT_EQ(q->width(), 70);
  q->SetText(std::string(20, 'w'));
  EXPECT_EQ(q->width(), 20 * host.CharWidth);
}

TEST_F(Components, ChangeTypeKeepsOnlyTextsTheUserChanged) {
  TTovalComponent* a = Add(ctStatevar);
  TTovalComponent* b = Add(ctStatevar);
  b->SetText("Biomass");
  // The untouched default text of a state variable gives way to the new kind's default. A text the
  // user set is kept.
  EXPECT_EQ(model.ChangeType(a, ctAuxilvar)->Text(), "Auxiliary var");
  EXPECT_EQ(model.ChangeType(b, ctAuxilvar)->Text(), "Biomass");
}

TEST_F(Components, ChangeTypeDecidesWhoTakesData) {
  TTovalComponent* a = Add(ctStatevar);
  TTovalComponent* b = Add(ctStatevar);
  a->SetHasData(true);
  // Data flags are not carried over: the auxiliary variable drops it, and the external variable
  // always has it. The symbol is kept.
  EXPECT_FALSE(model.ChangeType(a, ctAuxilvar)->HasData());
  TTovalComponent* e = model.ChangeType(b, ctExternvar);
  EXPECT_TRUE(e->HasData());
  EXPECT_EQ(e->Symbol(), "X02");
}

TEST_F(Components, AssignCopiesTheStateButNotKindOrStyle) {
  TTovalComponent* x = Add(ctStatevar, 33, 44);
  x->SetExpression("5");
  x->SetDescription("d");
  x->SetTheUnit("kg");
  x->SetExpression2("e2");
  int id = x->ID();
  TTovalComponent* p = model.ChangeType(x, ctParameter);
  EXPECT_EQ(p->TheType(), ctParameter);
  // The width follows the new kind. The ID, position, both expressions, description, unit and
  // symbol are copied.
  EXPECT_EQ(p->width(), 30);
  EXPECT_EQ(p->ID(), id);
  EXPECT_EQ(p->X(), 33);
  EXPECT_EQ(p->Y(), 44);
  EXPECT_EQ(p->Expression(), "5");
  EXPECT_EQ(p->Expression2(), "e2");
  EXPECT_EQ(p->Description(), "d");
  EXPECT_EQ(p->TheUnit(), "kg");
  EXPECT_EQ(p->Symbol(), "X01");
  // The replacement is placed at the end of the component list.
  EXPECT_EQ(model.IndexOf("X01"), model.Count() - 1);
}

TEST_F(Components, AssignGivesANewConnectorItsStart) {
  TTovalComponent* v = Add(ctAuxilvar, 70, 80);
  TTovalComponent* c = model.ChangeType(v, ctConnector);
  // A component turned into a connector starts where the old one stood.
  EXPECT_EQ(c->FromX(), 70);
  EXPECT_EQ(c->FromY(), 80);
}

TEST_F(Components, ReverseConnection) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
  TTovalComponent* a = Add(ctAuxilvar, 300, 300);
  c->SetHelpOffsets(1, 2, 3, 4);
  model.Connect(c, a, false);
  int x = c->X();
  c->ReverseConnection();
  EXPECT_EQ(c->From(), a);
  EXPECT_EQ(c->aTo(), nullptr);
  // The ends swap: the target becomes From, the old end point becomes the start, the old start (0)
  // becomes the end, and the help offsets are reset to NoCoord.
  EXPECT_EQ(c->FromX(), x);
  EXPECT_EQ(c->X(), 0);
  EXPECT_EQ(c->FromHelpXOff(), NoCoord);
  EXPECT_EQ(c->HelpYOff(), NoCoord);
}

// The expression line is labelled "symbol = "; a rename of the selected component relabels it,
// and a component whose line shows nothing keeps it empty.
TEST_F(Components, ARenameRelabelsTheExpressionLine) {
  TTovalComponent* p = Add(ctParameter);
  model.SetSelected(p);
  ASSERT_EQ(host.Status, "P01 = ");
  p->SetSymbol("rate");
  EXPECT_EQ(host.Status, "rate = ");
  // Even when the label text was changed by hand, a rename writes "symbol = " afresh.
  host.Status = "rate =";
  p->SetSymbol("k");
  EXPECT_EQ(host.Status, "k = ");

  TTovalComponent* c = Add(ctConnector);
  model.SetSelected(c);
  c->SetSymbol("link");
  // A connector has no expression line, so its rename leaves the status empty.
  EXPECT_EQ(host.Status, "");
  // Another component's rename leaves the selected one's label alone.
  model.SetSelected(p);
  Add(ctAuxilvar, 300, 100)->SetSymbol("v");
  EXPECT_EQ(host.Status, "k = ");
}

TEST_F(Components, Hints) {
  TTovalComponent* x = Add(ctStatevar);
  x->SetTheUnit("kg");
  x->SetDescription("Biomass");
  // A state variable's hint lists the symbol, the description and the initial value with its unit,
  // then the isolated finding.
  EXPECT_EQ(x->HintText(), "State variable: X01\nBiomass\nInitial X01 = 0.01 kg\n"
                            "Error 1.1 in X01: isolated component");

  TTovalComponent* v = Add(ctAuxilvar, 300, 100);
  v->SetExpression("2*X01;");
  // The trailing ";" of the expression is dropped in the hint.
  EXPECT_EQ(v->HintText(), "Auxiliary variable:\nV01 = 2*X01 \nError 1.1 in V01: isolated component");

  TTovalComponent* p = Add(ctParameter);
  EXPECT_EQ(p->HintText(), "P01\nError 1.1 in P01: isolated component");

  TTovalComponent* c = Add(ctConnector);
  // The arrow line spells its missing ends differently: "[nothing] -->" at the start and
  // "[Nothing]" at the end. The finding changes as each end is connected.
  EXPECT_EQ(c->HintText(), "Flow of information:\n[nothing] -->[Nothing]\n"
                            "Error 1.5 in connector C01: isolated component");
  model.Connect(c, x, true);
  EXPECT_EQ(c->HintText(), "Flow of information:\nX01 --> [Nothing]\n"
                            "Error 1.3 in connector: C01 points to nothing");
  model.Connect(c, v, false);
  EXPECT_EQ(c->HintText(), "Flow of information:\nX01 --> V01");

  TTovalComponent* f = Add(ctFlow, 0, 0);
  model.Connect(f, x, false);
  f->SetExpression("r*X01");
  // A flow's hint names the state variable it feeds, then the unknown r.
  EXPECT_EQ(f->HintText(), "F01\nFlow to X01  = r*X01\nError 2.1 in expression of F01: \"r\" unknown");

  EXPECT_EQ(Add(ctCloud)->HintText(), "Cloud");
  EXPECT_EQ(Add(ctTextOnly)->HintText(), "Free text");
  TTovalComponent* u = Add(ctUserFunction);
  // Without code, a user function is shown as external. With code, the stored breaks appear as
  // CRLF.
  EXPECT_EQ(u->HintText(), "External MATLAB function");
  u->SetExpression("function y=f(x)\\ny=x;");
  EXPECT_EQ(u->HintText(), "User-defined MATLAB function:\nfunction y=f(x)\r\ny=x;");
  TTovalComponent* m = Add(ctModelEquations);
  m->SetExpression("%c\\nd=1;");
  // As in CleanHintText, the comment line and the trailing ";" are dropped.
  EXPECT_EQ(m->HintText(), "Model equations:\nd=1");
  // A hint that reports a finding is shown in dark red.
  EXPECT_NE(host.HintColor, clBlack);
}

TEST_F(Components, HintsOfAMatrixModelShowTheSize) {
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* p = Add(ctParameter);
  model.SetIsMatrix(true);
  x->SetNRows(3);
  p->SetNRows(2);
  p->SetNCols(4);
  // In a matrix model, hints add a line with rows x columns.
  EXPECT_EQ(x->HintText(), "State variable: X01\nsize: 3x1\nInitial X01 = 0.01 \n"
                            "Error 1.1 in X01: isolated component");
  EXPECT_EQ(p->HintText(), "P01\nsize: 2x4\nError 1.1 in P01: isolated component");
}

TEST_F(Components, ConnectPointOnTheOutline) {
  struct Row {
    TComptype kind;
    TPoint from, expected;
  };
  // The point lies 2 outside the outline, on the side that faces from: past the right edge at 52
  // for a 50-wide box, and above the top edge at -2.
  const Row rows[] = {
      {ctStatevar, {200, 22}, {52, 22}},
      {ctStatevar, {25, -100}, {25, -2}},
      {ctParameter, {100, 15}, {32, 15}},
  };
  for (const Row& r : rows) {
    TTovalComponent* c = Add(r.kind, 0, 0);
    EXPECT_EQ(c->ConnectPoint(r.from), r.expected) << r.kind;
  }
}

} // namespace
