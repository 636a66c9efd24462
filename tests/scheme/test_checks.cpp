/*
 * Checks the diagnostics of the scheme. For each kind of component, HasError yields a TTovalError
 * that gives the kind of finding and its exact message. The Check helper first clears the cached
 * result, so the expression is parsed again, as it is when a hint runs it. The tests show which
 * finding wins when several apply, how symbols brought by connectors count as known, the
 * external-data findings reported through a fake document, and the FirstError/NextError walk that
 * selects each finding in turn.
 */
#include "scheme_fixture.h"

#include "fake_document.h"

#include "expr/matrix_command.h"
#include "scheme/checks/checks.h"

namespace {

class Checks : public SchemeTest {
public:
  // Adds a connecting component. A null end is left unconnected, so that the checks for loose ends
  // can be tried.
  TTovalComponent* Link(TComptype kind, TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* c = Add(kind);
    if (from)
      model.Connect(c, from, true);
    if (to)
      model.Connect(c, to, false);
    return c;
  }

  TTovalComponent* Named(TComptype kind, const std::string& symbol, const std::string& expression) {
    TTovalComponent* c = Add(kind);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }

  // The check as a hint runs it: with the cached result cleared first.
  TTovalError Check(TTovalComponent* c) {
    // An empty cached text makes HasError check again. A cached non-empty text would be returned
    // as it is, as CachedResultIsShownWithoutParsing shows.
    c->SetSyntaxError("");
    TTovalError e;
    e.Founderr = c->HasError(e);
    return e;
  }

  // An auxiliary variable that feeds another one, so that it is not isolated.
  TTovalComponent* Aux(const std::string& expression) {
    // Both helper variables are named as in the messages: the checked one is always "v", and it
    // feeds "sink".
    TTovalComponent* v = Named(ctAuxilvar, "v", expression);
    TTovalComponent* sink = Named(ctAuxilvar, "sink", "v");
    Link(ctConnector, v, sink);
    return v;
  }
};

void ExpectFinding(const TTovalError& e, TErrKind kind, const std::string& message) {
  EXPECT_TRUE(e.Founderr);
  EXPECT_EQ(e.errKind, kind);
  EXPECT_EQ(e.errString, message);
}

TEST_F(Checks, LonelyCloudIsIsolated) {
  TTovalComponent* w = Add(ctCloud);
  // A cloud with no flow is a deletion finding. The symbol W01 comes from the default naming of
  // clouds.
  ExpectFinding(Check(w), ekDelete, "Error 1.1 in W01: isolated component");
}

TEST_F(Checks, UnknownSymbolNamesTheLastOfTheParse) {
  TTovalComponent* v = Aux("a*b");
  // Both a and b are unknown, but the message names only b, the last unknown symbol the parse met.
  ExpectFinding(Check(v), ekExpression, "Error 2.1 in expression of v: \"b\" unknown");
}

TEST_F(Checks, SymbolsBroughtByConnectorsAreKnown) {
  TTovalComponent* v = Aux("a*v");
  Link(ctConnector, Named(ctParameter, "a", "1"), v);
  EXPECT_FALSE(Check(v).Founderr);
  // A clean check caches NoError, so a later HasError can answer without parsing.
  EXPECT_EQ(v->SyntaxError(), NoError);
}

TEST_F(Checks, UnusedConnectionWinsOverUnknownSymbol) {
  TTovalComponent* v = Aux("q*2");
  Link(ctConnector, Named(ctParameter, "p", "1"), v);
  // p is linked but not used, and q is unknown. The unused-connection warning is reported instead
  // of the unknown symbol.
  ExpectFinding(Check(v), ekExpression,
                "Warning 4.1 in expression of v: symbol \"p\" is defined but not used");
}

TEST_F(Checks, UnknownFunction) {
  TTovalComponent* v = Aux("f(2)");
  ExpectFinding(Check(v), ekExpression, "Error 2.3 in expression of v: function \"f()\" unknown");
  // The "\\n" is a literal backslash-n, the stored form of a line break. Linking the user function
  // named f makes the call f(2) known.
  Link(ctConnector, Named(ctUserFunction, "f", "function y = f(x)\\ny = x\\nreturn"), v);
  EXPECT_FALSE(Check(v).Founderr);
}

TEST_F(Checks, ParserErrorIsSyntaxError) {
  TTovalError e = Check(Aux("2+*3"));
  EXPECT_TRUE(e.Founderr);
  EXPECT_EQ(e.errKind, ekExpression);
  // Only the prefix is fixed. The text after "Error in math" comes from the parser.
  EXPECT_TRUE(e.errString.starts_with("Syntax error 2.2 in expression of v: Error in math"))
      << e.errString;
}

// A value or equation typed over several lines is written as one statement, so the check
// examines it as one: joined it may be sound, or name the fault; rows of a matrix stay rows.
TEST_F(Checks, ValueTypedOverSeveralLinesIsCheckedAsOneStatement) {
  // The two lines join to 0.05/2, which is sound. 0.05 followed by 2 on the next line joins into a
  // syntax error, while [1 2\n3 4] remains a two-row matrix.
  TTovalComponent* p = Named(ctParameter, "p", "0.05\\n/2");
  Link(ctConnector, p, Named(ctAuxilvar, "u", "p"));
  EXPECT_FALSE(Check(p).Founderr) << Check(p).errString;
  p->SetExpression("0.05\\n2");
  TTovalError e = Check(p);
  EXPECT_TRUE(e.Founderr);
  EXPECT_TRUE(e.errString.starts_with("Syntax error 2.2 in expression of p: ")) << e.errString;
  p->SetExpression("[1 2\\n3 4]");
  EXPECT_FALSE(Check(p).Founderr) << Check(p).errString;

  TTovalComponent* w = Aux("q\\n*2");
  // The lines join to q*2, so the only finding is the unknown q, reported under the helper's
  // symbol v.
  ExpectFinding(Check(w), ekExpression, "Error 2.1 in expression of v: \"q\" unknown");
}

TEST_F(Checks, MatrixLiteralIsChecked) {
  TTovalComponent* p = Named(ctParameter, "p", "[1 2");
  Link(ctConnector, p, Named(ctAuxilvar, "v", "p"));
  TMatrixCommand matrix;
  // First confirms that the matrix parser itself rejects the unclosed literal, so the finding
  // below comes from that parser.
  matrix.ParseMATLAB("[1 2", true);
  ASSERT_FALSE(matrix.LastError().empty());
  const TTovalError e = Check(p);
  EXPECT_TRUE(e.Founderr);
  EXPECT_EQ(e.errKind, ekExpression);
  EXPECT_TRUE(e.errString.starts_with("Syntax error 2.2 in expression of p: ")) << e.errString;
  p->SetExpression("[1 2; 3 4]");
  EXPECT_FALSE(Check(p).Founderr) << Check(p).errString;
}

TEST_F(Checks, StatevarWithTimeIsReportedAndNotCached) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  TTovalComponent* v = Aux("X01(t)*2");
  Link(ctConnector, x, v);
  // Error 2.5 uses its own message form, which quotes the whole expression instead of naming the
  // component.
  ExpectFinding(Check(v), ekExpression,
                "Error 2.5 in expression X01(t)*2, remove (t) from state variable X01(t)");
  // This finding is not cached: the stored text stays empty, so the next HasError parses again.
  EXPECT_EQ(v->SyntaxError(), "");
}

TEST_F(Checks, CachedResultIsShownWithoutParsing) {
  TTovalComponent* v = Aux("a*b");
  Check(v);
  v->SetSyntaxError("cached text");
  TTovalError e;
  // HasError returns the cached text unchanged. A cached NoError reports no finding, even though
  // a*b would fail.
  EXPECT_TRUE(v->HasError(e));
  EXPECT_EQ(e.errString, "cached text");
  v->SetSyntaxError(NoError);
  EXPECT_FALSE(v->HasError(e));
}

TEST_F(Checks, HintShowsTheFindingInDarkRed) {
  TTovalComponent* v = Aux("a*b");
  EXPECT_EQ(v->HintText(),
            "Auxiliary variable:\nv = a*b \nError 2.1 in expression of v: \"b\" unknown");
  EXPECT_EQ(host.HintColor, 0x0000B0u);
  v->SetExpression("2");
  // A clean hint sets the colour back to black.
  v->HintText();
  EXPECT_EQ(host.HintColor, clBlack);
}

TEST_F(Checks, StatevarExpressionIsNotCheckedForSymbols) {
  TTovalComponent* w = Add(ctCloud);
  TTovalComponent* x = Named(ctStatevar, "X", "unknown*2");
  Link(ctFlow, w, x)->SetExpression("1");
  // The initial condition of a state variable is not searched for unknown symbols, so "unknown*2"
  // passes. Only an empty one is reported.
  EXPECT_FALSE(Check(x).Founderr);
  x->SetExpression("");
  ExpectFinding(Check(x), ekExpression, "Error 3.1 in state var X: no initial condition");
}

TEST_F(Checks, StatevarNeedsAFlowOrAnEquationBlock) {
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  Link(ctConnector, x, Named(ctAuxilvar, "v", "X"));
  // A state variable that only feeds a connector has no flow, which is a deletion finding. A link
  // to an equation block is enough.
  ExpectFinding(Check(x), ekDelete,
                "Error 3.6 in state variable X: no connected discrete/continuous flow");
  Link(ctConnector, x, Add(ctModelEquations));
  EXPECT_FALSE(Check(x).Founderr);
}

TEST_F(Checks, ValuesMustBeEntered) {
  TTovalComponent* v = Aux("");
  // A permanent variable is reported with the same "auxiliary var" wording and number as an
  // auxiliary one. A parameter gets 3.3.
  ExpectFinding(Check(v), ekExpression, "Error 3.2 in auxiliary var v: no equation entered");
  TTovalComponent* m = Named(ctPermanentVar, "m", "");
  Link(ctConnector, m, v);
  ExpectFinding(Check(m), ekExpression, "Error 3.2 in auxiliary var m: no equation entered");
  TTovalComponent* p = Named(ctParameter, "p", "");
  Link(ctConnector, p, v);
  ExpectFinding(Check(p), ekExpression, "Error 3.3 in parameter p: no value entered");
}

TEST_F(Checks, ParameterDimensionsMustMatchAStatevar) {
  // Dimension checks apply only when the model is a matrix model. The parameter has to share the
  // row count of some state variable.
  model.SetIsMatrix(true);
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  x->SetNRows(3);
  TTovalComponent* p = Named(ctParameter, "p", "1");
  Link(ctConnector, p, Named(ctAuxilvar, "v", "p"));
  p->SetNRows(2);
  ExpectFinding(Check(p), ekExpression,
                "Error 2.5 Dimensions of p (2,1) do not match any state veriable");
  p->SetNRows(3);
  EXPECT_FALSE(Check(p).Founderr);
}

// Runs the checks of external variables against a TFakeDocument. Column is a reference into that
// document, so assigning to it sets what the document reports for the data column.
class ExternData : public Checks {
public:
  TFakeDocument document{model};
  TDataColumn& Column = document.Column;
  TTovalComponent* E = nullptr;
  void SetUp() override {
    // SetUp gives T a default value and a consumer v, so that only the data findings remain.
    E = Named(ctExternvar, "T", "15");
    Link(ctConnector, E, Named(ctAuxilvar, "v", "T"));
  }
};

TEST_F(ExternData, MissingColumn) {
  Column = dcMissing;
  ExpectFinding(Check(E), ekData,
                "No data available for T - no column header with this name\nDouble click on "
                "this component and check the data tab");
}

TEST_F(ExternData, ColumnWithoutNumbers) {
  Column = dcNoNumber;
  ExpectFinding(Check(E), ekData,
                "No data available for T - the column \"T\" has no data\nDouble click on this "
                "component and check the data tab");
}

// A missing default is reported before the missing column. It is still a finding when the column
// is filled.
TEST_F(ExternData, MissingDefaultWinsOverMissingData) {
  Column = dcMissing;
  E->SetExpression("");
  ExpectFinding(Check(E), ekExpression,
                "Error 3.4 in external variable T: no default value entered");
  Column = dcFilled;
  EXPECT_TRUE(Check(E).Founderr);
}

TEST_F(Checks, FlowChecks) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  TTovalComponent* a = Named(ctParameter, "a", "1");
  // The loose flow and the single-cloud flow are never checked. They only add components next to
  // the ones checked below.
  TTovalComponent* loose = Add(ctFlow);
  loose->SetExpression("1");
  Link(ctFlow, Add(ctCloud), nullptr);
  TTovalComponent* clouds = Link(ctFlow, Add(ctCloud), Add(ctCloud));
  ExpectFinding(Check(clouds), ekDelete,
                "Error 1.2 in flow " + clouds->Symbol() + ": component isolated");
  // A flow from a state variable without an equation gives 3.5. Its symbol is read back because
  // flows are numbered in creation order.
  TTovalComponent* out = Link(ctFlow, x, Add(ctCloud));
  ExpectFinding(Check(out), ekExpression,
                "Error 3.5 in flow " + out->Symbol() + ": no equation entered");
  out->SetExpression("-a*X01");
  // The connectors make X01 and a known, so that the only finding left is the sign warning.
  Link(ctConnector, x, out);
  Link(ctConnector, a, out);
  ExpectFinding(Check(out), ekExpression,
                "Warning 5.1 in flow " + out->Symbol() +
                    ": possibly double negative expression in flow from X01:\n\n-a*X01 becomes: "
                    "-(-a*X01)\n\nThe arrow FROM the state variable implies already that it is a "
                    "negative term!");
  // A flow into X01 with a leading minus gives warning 5.2 instead of 5.1.
  TTovalComponent* in = Link(ctFlow, Add(ctCloud), x);
  in->SetExpression("-a");
  Link(ctConnector, a, in);
  ExpectFinding(Check(in), ekExpression,
                "Warning 5.2 in flow " + in->Symbol() +
                    " to X01: negative expression: -a\n\nFor the logic of the scheme it might be "
                    "better to use an arrow FROM the state variable");
}

TEST_F(Checks, ConnectorEnds) {
  TTovalComponent* v = Aux("1");
  // The message wording differs by case: 1.3 puts a colon before the symbol, and 1.4 and 1.5 do
  // not.
  TTovalComponent* noStart = Link(ctConnector, nullptr, v);
  ExpectFinding(Check(noStart), ekDelete,
                "Error 1.4 in connector " + noStart->Symbol() + ": start not connected");
  TTovalComponent* noEnd = Link(ctConnector, v, nullptr);
  ExpectFinding(Check(noEnd), ekDelete,
                "Error 1.3 in connector: " + noEnd->Symbol() + " points to nothing");
  TTovalComponent* neither = Link(ctConnector, nullptr, nullptr);
  ExpectFinding(Check(neither), ekDelete,
                "Error 1.5 in connector " + neither->Symbol() + ": isolated component");
}

TEST_F(Checks, CheckingAConnectorDeletesItsTwins) {
  TTovalComponent* p = Named(ctParameter, "p", "1");
  TTovalComponent* v = Aux("p");
  TTovalComponent* first = Link(ctConnector, p, v);
  Link(ctConnector, p, v);
  // Two connectors join the same pair. Checking the first one removes the second, so the count
  // drops by one while the first stays in the list.
  const int before = model.Count();
  EXPECT_FALSE(Check(first).Founderr);
  EXPECT_EQ(model.Count(), before - 1);
  EXPECT_GE(model.ListIndex(first), 0);
}

TEST_F(Checks, UserFunctionKeywords) {
  TTovalComponent* f = Named(ctUserFunction, "f", "function y = f(x)\\ny = x");
  Link(ctConnector, f, Aux("f(1)"));
  // The return keyword is reported first. Without the function line, the missing function keyword
  // is reported instead.
  ExpectFinding(Check(f), ekExpression,
                "Syntax error 2.4 in user defined function f: \"return\" keyword not found");
  f->SetExpression("y = x");
  ExpectFinding(Check(f), ekExpression,
                "Syntax error 2.4 in user defined function f: \"function\" keyword not found");
  f->SetExpression("function y = f(x)\\ny = x\\nreturn");
  EXPECT_FALSE(Check(f).Founderr);
}

TEST_F(Checks, EquationBlocksAndTextsNeverFail) {
  // Even an expression that cannot be parsed gives no finding for an equation block, and a free
  // text is never checked.
  EXPECT_FALSE(Check(Named(ctModelEquations, "M", "a +* b")).Founderr);
  EXPECT_FALSE(Check(Add(ctTextOnly)).Founderr);
}

TEST_F(Checks, SymbolProblems) {
  TTovalComponent* v = Aux("1");
  v->SetSymbol("a-b");
  // A bad character is an ekSymbol finding. A symbol that clashes with the helper's "sink" is
  // ekOther.
  ExpectFinding(Check(v), ekSymbol, "The character \"-\" is not allowed in a symbol");
  v->SetSymbol("sink");
  ExpectFinding(Check(v), ekOther, "The symbol \"sink\" is not unique");
}

TEST_F(Checks, WalkReportsEachFindingOnceAndSelectsIt) {
  TTovalComponent* a = Add(ctCloud);
  Named(ctTextOnly, "Q", "");
  TTovalComponent* b = Add(ctCloud);
  // The walk starts at the first component with a finding. It skips the text Q, which has none,
  // and selects the component it reports.
  TTovalError e = model.FirstError();
  EXPECT_TRUE(e.Founderr);
  EXPECT_EQ(e.errComp, a);
  EXPECT_EQ(model.Selected(), a);
  e = model.NextError(0);
  EXPECT_EQ(e.errComp, b);
  // After b there is no finding left, so the walk reports none.
  EXPECT_FALSE(model.NextError(0).Founderr);
  // Back to the one reported before the last: -2 from behind b.
  model.FirstError();
  model.NextError(0);
  EXPECT_EQ(model.NextError(-2).errComp, b);
  // A step further back than the first finding stops at a.
  EXPECT_EQ(model.NextError(-100).errComp, a);
}

TEST_F(Checks, WalkClearsTheCachedResults) {
  TTovalComponent* v = Aux("a*b");
  // A cached NoError would hide the fault. The walk clears the cache, so a*b is parsed and
  // reported.
  v->SetSyntaxError(NoError);
  const TTovalError e = model.FirstError();
  EXPECT_EQ(e.errComp, v);
  EXPECT_EQ(e.errString, "Error 2.1 in expression of v: \"b\" unknown");
}

TEST(ErrKinds, Names) {
  // Each name is the spelling of its enumerator.
  EXPECT_STREQ(ErrKindName(ekOther), "ekOther");
  EXPECT_STREQ(ErrKindName(ekSymbol), "ekSymbol");
  EXPECT_STREQ(ErrKindName(ekExpression), "ekExpression");
  EXPECT_STREQ(ErrKindName(ekDelete), "ekDelete");
  EXPECT_STREQ(ErrKindName(ekData), "ekData");
}

} // namespace
