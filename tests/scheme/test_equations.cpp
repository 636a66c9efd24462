/*
 * Checks how the scheme turns flows into state-variable equations, how it reads parameter values
 * from command lines, and how a model-equations block extends the scheme with the components its
 * text names. The Equations fixture builds every component in the shared model. Named sets a
 * symbol and an expression. Flow hangs a flow between two components and fills a missing end with
 * a new cloud. Block makes the equations component M, and Parts turns the whole scheme into a
 * sorted list so results can be compared without caring about list order. TFakeDocument gives the
 * extending code its command lines, from which values, descriptions and units are taken.
 */
#include "scheme_fixture.h"

#include "fake_document.h"

#include "scheme/checks/checks.h"
#include "scheme/equations/equations.h"
#include "scheme/equations/extend_scheme.h"

namespace {

class Equations : public SchemeTest {
public:
  // Overwrites the symbol the component got on creation, so tests can refer to it by the name the
  // equations use.
  TTovalComponent* Named(TComptype kind, const std::string& symbol, const std::string& expression) {
    TTovalComponent* c = Add(kind);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }

  // A null end is replaced by a fresh cloud, so both ends of every flow made here are attached.
  // The kind argument lets the same helper make a train, whose state variable then gets a
  // difference equation.
  TTovalComponent* Flow(TTovalComponent* from, TTovalComponent* to, const std::string& expression,
                        TComptype kind = ctFlow) {
    TTovalComponent* f = Add(kind);
    // true attaches the start (from), false in the next line attaches the end (to).
    model.Connect(f, from ? from : Add(ctCloud), true);
    model.Connect(f, to ? to : Add(ctCloud), false);
    f->SetExpression(expression);
    return f;
  }

  // The cast is unchecked, so callers must pass a state variable.
  std::string Equation(TTovalComponent* s) {
    return static_cast<TStatevar*>(s)->EquationText(false);
  }

  // Every block is named M, the symbol that Parts and the expected lists use for it.
  TTovalComponent* Block(const std::string& expression) {
    return Named(ctModelEquations, "M", expression);
  }

  // Symbols and kinds of the components, with the connectors as "from>to".
  std::vector<std::string> Parts() const {
    std::vector<std::string> parts;
    for (const auto& c : model.ComponentList()) {
      // A connector is listed by the symbols at its two ends, with "-" for an open end. Tests can
      // then see which links exist without knowing the connectors' own symbols.
      if (c->TheType() == ctConnector)
        parts.push_back((c->From() ? c->From()->Symbol() : "-") + ">" +
                        (c->aTo() ? c->aTo()->Symbol() : "-"));
      else
        parts.push_back(c->TypeStr() + " " + c->Symbol());
    }
    // Sorting makes the list independent of the order in which components were added or removed.
    std::sort(parts.begin(), parts.end());
    return parts;
  }
};

using Strings = std::vector<std::string>;

// Without flows the equation is the empty string, not a left-hand side with nothing after it.
TEST_F(Equations, StatevarWithoutFlowsHasNoEquation) {
  EXPECT_EQ(Equation(Named(ctStatevar, "X01", "1")), "");
}

TEST_F(Equations, SingleFlows) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  // The flow runs from a cloud into X01, so it is an inflow and enters without a sign. Reversing
  // it makes it an outflow with a leading minus. A term like a-b is bracketed before it is
  // negated, so the minus covers the whole term.
  TTovalComponent* f = Flow(nullptr, x, "a*X01");
  EXPECT_EQ(Equation(x), "X01' = a*X01");
  f->ReverseConnection();
  EXPECT_EQ(Equation(x), "X01' = -a*X01");
  f->SetExpression("a-b");
  EXPECT_EQ(Equation(x), "X01' = -(a-b)");
}

TEST_F(Equations, BalanceOfSeveralFlows) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  Flow(nullptr, x, "r*X01");
  Flow(nullptr, x, "b");
  Flow(x, nullptr, "m*X01");
  Flow(x, nullptr, "c+d");
  // Inflows come first and outflows after them, each in the order the flows were added. The first
  // term carries no sign, and later terms are joined by " +" or " -" with no space after the sign.
  EXPECT_EQ(Equation(x), "X01' = r*X01 +b -m*X01 -(c+d)");
}

// Comparisons and logical operators bind more loosely than the sum they are written into.
TEST_F(Equations, LooseTermsAreBracketed) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  // Alone, a>b needs no brackets. Once other terms join it, a>b and d&e are bracketed. iif(X01>1,
  // k, 0) stays bare because its comparison lies inside the call's own parentheses.
  TTovalComponent* in = Flow(nullptr, x, "a>b");
  EXPECT_EQ(Equation(x), "X01' = a>b");
  Flow(nullptr, x, "c");
  Flow(x, nullptr, "d&e");
  Flow(x, nullptr, "iif(X01>1, k, 0)");
  EXPECT_EQ(Equation(x), "X01' = (a>b) +c -(d&e) -iif(X01>1, k, 0)");
  in->ReverseConnection();
  // The reversed flow is now an outflow, so c becomes the leading term and (a>b) moves behind it
  // with a minus.
  EXPECT_EQ(Equation(x), "X01' = c -(a>b) -(d&e) -iif(X01>1, k, 0)");
}

TEST_F(Equations, DifferenceEquation) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  // A train in place of a flow gives X01(t+1) on the left, and every X01 on the right becomes
  // X01(t).
  Flow(nullptr, x, "b*X01", ctTrain);
  EXPECT_EQ(Equation(x), "X01(t+1) = b*X01(t)");
}

TEST_F(Equations, FlowBetweenStatevarsIsWrittenBySymbol) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  TTovalComponent* y = Named(ctStatevar, "X02", "1");
  // A flow between two state variables appears in both equations by its symbol F, not by its
  // expression: with a minus in the source and unsigned in the target.
  Flow(x, y, "k*X01")->SetSymbol("F");
  EXPECT_EQ(Equation(x), "X01' = -F");
  EXPECT_EQ(Equation(y), "X02' = F");
}

TEST_F(Equations, FlowReadElsewhereIsWrittenBySymbolAndCutAtSemicolon) {
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  // The text after the semicolon is cut off. With true, FlowTerm always gives the symbol.
  TTovalComponent* f = Flow(nullptr, x, "a*X01; % growth");
  EXPECT_EQ(FlowTerm(*f, false), "a*X01");
  EXPECT_EQ(FlowTerm(*f, true), f->Symbol());
  TTovalComponent* connector = Add(ctConnector);
  // Once a connector carries the flow into the auxiliary variable v, the flow counts as read
  // elsewhere, and FlowTerm gives its symbol even with false.
  model.Connect(connector, f, true);
  model.Connect(connector, Named(ctAuxilvar, "v", "2*F01"), false);
  EXPECT_EQ(FlowTerm(*f, false), f->Symbol());
}

TEST_F(Equations, MatrixStatevarCarriesItsSize) {
  model.SetIsMatrix(true);
  TTovalComponent* x = Named(ctStatevar, "X01", "1");
  Flow(nullptr, x, "r.*X01");
  x->SetNRows(3);
  // In a matrix model the left-hand side takes index ranges from the size: rows alone give
  // X01(1:3), rows and columns give X01(1:3,1:2).
  EXPECT_EQ(Equation(x), "X01(1:3)' = r.*X01");
  x->SetNCols(2);
  EXPECT_EQ(Equation(x), "X01(1:3,1:2)' = r.*X01");
}

// One table row: the line given to PosAssignment and the position it must return.
struct TPosCase {
  const char* Line;
  int Pos;
};

class PosAssignmentTable : public ::testing::TestWithParam<TPosCase> {};

TEST_P(PosAssignmentTable, FindsTheAssignment) {
  EXPECT_EQ(PosAssignment(GetParam().Line), GetParam().Pos);
}

// The position is 1-based, and 0 means no assignment. In "a = 1" the '=' is the third character,
// so 3; "=" alone gives 1. The operators <=, ==, >=, ~= and =< never count as an assignment.
INSTANTIATE_TEST_SUITE_P(Table, PosAssignmentTable,
                         ::testing::Values(TPosCase{"a = 1", 3}, TPosCase{"a=1", 2},
                                           TPosCase{"no assignment", 0}, TPosCase{"a<=1", 0},
                                           TPosCase{"a==1", 0}, TPosCase{"a>=1", 0},
                                           TPosCase{"a~=1", 0}, TPosCase{"a=<1", 0},
                                           TPosCase{"=", 1}));

TEST(CommandLines, StartsWithWordAndIndexOfpar) {
  // StartsWithWord matches the word only at the very start and only when the word is followed by
  // the end of the text or a character that cannot continue a name. So "k2", "k_a", a leading
  // space and a different case all fail.
  EXPECT_TRUE(StartsWithWord("k", "k = 2"));
  EXPECT_TRUE(StartsWithWord("k", "k"));
  EXPECT_FALSE(StartsWithWord("k", "k2 = 2"));
  EXPECT_FALSE(StartsWithWord("k", "k_a = 2"));
  EXPECT_FALSE(StartsWithWord("k", " k = 2"));
  EXPECT_FALSE(StartsWithWord("k", "K = 2"));
  const Strings lines{"k2 = 1", " k = 2", "k = 3", "k = 4"};
  // IndexOfpar returns the 0-based index of the first line that StartsWithWord accepts, or -1. "k
  // = 9" is expected to find the same line as "k", while "=k" finds none.
  EXPECT_EQ(IndexOfpar("k", lines), 2);
  EXPECT_EQ(IndexOfpar("k = 9", lines), 2);
  EXPECT_EQ(IndexOfpar("=k", lines), -1);
  EXPECT_EQ(IndexOfpar("m", lines), -1);
}

TEST_F(Equations, ExtendingTheLogisticEquation) {
  TTovalComponent* block = Block("x' = r*x*(1-x/K)");
  // The count equals the components added, connectors included: x, r and K plus one connector from
  // each into M make 6.
  EXPECT_EQ(block->ExtractParameters(), 6);
  EXPECT_EQ(Parts(), (Strings{"K>M", "Model equations M", "Parameter K", "Parameter r",
                              "State variable x", "r>M", "x>M"}));
  // The new state variable is placed above the block and the parameters below it.
  EXPECT_LT(model.FindComponent("x")->Y(), block->Y());
  EXPECT_GT(model.FindComponent("K")->Y(), block->Y());
  EXPECT_GT(model.FindComponent("r")->Y(), block->Y());
  // A second run adds nothing and leaves the block's text exactly as written.
  EXPECT_EQ(block->ExtractParameters(), 0);
  EXPECT_EQ(block->Expression(), "x' = r*x*(1-x/K)");
}

TEST_F(Equations, ValuesComeFromTheCommandLines) {
  TFakeDocument document(model);
  // In "K = 100; %carrying capacity,ind" the value ends at the semicolon. After % the text up to
  // the comma becomes the description, and the rest becomes the unit. The state variable x takes
  // its initial value the same way.
  document.Lines = {"%%Parameters:", "K = 100; %carrying capacity,ind", "r = 0.5;", "x = 10;"};
  Block("x' = r*x*(1-x/K)")->ExtractParameters();
  const TTovalComponent* K = model.FindComponent("K");
  EXPECT_EQ(K->Expression(), "100");
  EXPECT_EQ(K->Description(), "carrying capacity");
  EXPECT_EQ(K->TheUnit(), "ind");
  EXPECT_EQ(model.FindComponent("r")->Expression(), "0.5");
  EXPECT_EQ(model.FindComponent("x")->Expression(), "10");
}

TEST_F(Equations, DefineparsAddsUnusedParameters) {
  // In these C++ literals "\\n" is a backslash followed by n, not a newline, and it separates the
  // lines of the block's text.
  Block("definepars a b\\nx' = -x")->ExtractParameters();
  ASSERT_NE(model.FindComponent("a"), nullptr);
  EXPECT_EQ(model.FindComponent("a")->TheType(), ctParameter);
  EXPECT_EQ(model.FindComponent("b")->TheType(), ctParameter);
}

TEST_F(Equations, DefexternAddsAnExternalVariable) {
  // The -c option makes the external variable cycle outside its range (tsCycle). T is an external
  // variable, while x, which has a derivative, stays a state variable.
  Block("defextern T 15 -c\\nx' = T-x")->ExtractParameters();
  auto* T = dynamic_cast<TExternvar*>(model.FindComponent("T"));
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Expression(), "15");
  EXPECT_EQ(T->OutsideRange(), tsCycle);
  EXPECT_EQ(model.FindComponent("x")->TheType(), ctStatevar);
}

TEST_F(Equations, CommentLinesStayAndCreateNothing) {
  TTovalComponent* block = Block("% growth of q\\nx' = -x");
  // The word q in the comment line creates nothing. The 2 added are x and its connector into M.
  EXPECT_EQ(block->ExtractParameters(), 2);
  EXPECT_EQ(model.FindComponent("q"), nullptr);
  EXPECT_EQ(block->Expression(), "% growth of q\\nx' = -x");
}

TEST_F(Equations, DifferenceEquationsKeepTheirTimeArguments) {
  TTovalComponent* block = Block("x(t+1) = r*x(t)");
  // t inside x(t+1) and x(t) is not taken for a parameter. The 4 added are x, r and a connector
  // from each.
  EXPECT_EQ(block->ExtractParameters(), 4);
  EXPECT_EQ(block->Expression(), "x(t+1) = r*x(t)");
  EXPECT_EQ(model.FindComponent("x")->TheType(), ctStatevar);
}

TEST_F(Equations, MatrixStatevar) {
  // A left-hand side with index ranges switches the whole model to matrix mode and sizes the state
  // variable from the ranges.
  Block("x(1:3,1:2)' = r.*x")->ExtractParameters();
  EXPECT_TRUE(model.IsMatrix());
  const TTovalComponent* x = model.FindComponent("x");
  EXPECT_EQ(x->NRows(), 3);
  EXPECT_EQ(x->NCols(), 2);
}

TEST_F(Equations, FunctionDefinitionMovesIntoTheUserFunction) {
  // The lines from "function" through "return" move into a new user function g. The block keeps
  // only the lines before them, and k, used only inside the function, creates no parameter.
  TTovalComponent* block = Block("x' = g(x)\\nfunction y = g(a)\\ny = a*k\\nreturn");
  block->ExtractParameters();
  const TTovalComponent* g = model.FindComponent("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->TheType(), ctUserFunction);
  EXPECT_EQ(g->Expression(), "function y = g(a)\\ny = a*k\\nreturn");
  EXPECT_EQ(block->Expression(), "x' = g(x)");
  EXPECT_EQ(model.FindComponent("k"), nullptr);
}

TEST_F(Equations, UnusedConnectorsIntoTheBlockGo) {
  TTovalComponent* block = Block("x' = -x");
  TTovalComponent* p = Named(ctParameter, "p", "1");
  TTovalComponent* c = Add(ctConnector);
  model.Connect(c, p, true);
  model.Connect(c, block, false);
  block->ExtractParameters();
  // The connector from p into M was not used by the block's text, so it is deleted while p itself
  // stays.
  EXPECT_EQ(Parts(), (Strings{"Model equations M", "Parameter p", "State variable x", "x>M"}));
}

TEST_F(Equations, ExtendSchemeMessages) {
  Block("x' = r*x");
  // The 4 new are x, r and their two connectors into M. A second run changes nothing and reports
  // so. A connector with an open end is then removed, which counts as one removal.
  EXPECT_EQ(ExtendScheme(model), "0 component(s) removed; 4 new added");
  EXPECT_EQ(ExtendScheme(model), "No problems found");
  TTovalComponent* open = Add(ctConnector);
  model.Connect(open, model.FindComponent("r"), true);
  EXPECT_EQ(ExtendScheme(model), "1 component(s) removed; 0 new added");
}

TEST_F(Equations, ExtendSchemeAddsWhatAFlowMisses) {
  TTovalComponent* x = Named(ctStatevar, "N", "10");
  TTovalComponent* f = Flow(nullptr, x, "r*N");
  // The 3 new are the parameter r and two connectors that end at the flow, one from r and one from
  // N.
  EXPECT_EQ(ExtendScheme(model), "0 component(s) removed; 3 new added");
  EXPECT_EQ(model.FirstError().errString, "Error 3.3 in parameter r: no value entered");
  model.FindComponent("r")->SetExpression("0.5");
  const TTovalError e = model.FirstError();
  EXPECT_FALSE(e.Founderr) << e.errString;
  EXPECT_EQ(Equation(x), "N' = r*N");
  // A parameter is never the end of a connection, so r's own end stays null.
  EXPECT_EQ(model.FindComponent("r")->aTo(), nullptr);
  EXPECT_EQ(model.Connectors(f, cTo).size(), 2u);
}

} // namespace
