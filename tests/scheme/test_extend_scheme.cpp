/*
 * Checks what extending a scheme keeps of the user's text and where it places the components it
 * creates. The Extend fixture's Named puts a named component at a chosen spot, by default the same
 * spot the blocks use, and Places lists the positions of every box as sorted text. Two
 * parameterised tables drive the tests: one gives block texts that must survive extension
 * unchanged, the other gives blocks whose new components must land in fixed grid cells.
 * TFakeDocument supplies the command lines that values are read from.
 */
#include "scheme_fixture.h"

#include "fake_document.h"

#include "scheme/checks/checks.h"
#include "scheme/equations/extend_scheme.h"

namespace {

using Strings = std::vector<std::string>;

class Extend : public SchemeTest {
public:
  // The default position 100,100 is where the blocks in these tests also stand.
  TTovalComponent* Named(TComptype kind, const std::string& symbol, const std::string& expression,
                         int x = 100, int y = 100) {
    TTovalComponent* c = Add(kind, x, y);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }

  // Where the boxes stand: "symbol x,y" for every component that is not a line, sorted.
  Strings Places() const {
    // Connectors are skipped, and positions are compared as sorted strings. So a10 sorts before
    // a2.
    Strings places;
    for (const auto& c : model.ComponentList())
      if (!c->IsConnector())
        places.push_back(c->Symbol() + " " + std::to_string(c->X()) + "," + std::to_string(c->Y()));
    std::sort(places.begin(), places.end());
    return places;
  }
};

struct TWrittenCase {
  std::string Block;
  // The block after extending, and the definition the user function g takes from it.
  std::string Kept;
  // An empty Function means the case expects no user function g.
  std::string Function;
};

// gtest prints a parameter with this when a case fails, and only the block text is shown.
void PrintTo(const TWrittenCase& c, std::ostream* os) {
  *os << c.Block;
}

class KeepsWhatTheUserWrote : public Extend, public ::testing::WithParamInterface<TWrittenCase> {};

TEST_P(KeepsWhatTheUserWrote, TimeArgumentsAndContinuationsStay) {
  TTovalComponent* block = Named(ctModelEquations, "M", GetParam().Block);
  // The count must be positive so the case really added x. The second run must then add nothing,
  // which shows the kept text names only components that now exist.
  EXPECT_GT(block->ExtractParameters(), 0);
  EXPECT_EQ(model.FindComponent("x")->TheType(), ctStatevar);
  EXPECT_EQ(block->Expression(), GetParam().Kept);
  if (!GetParam().Function.empty()) {
    EXPECT_EQ(model.FindComponent("g")->Expression(), GetParam().Function);
  }
  // The kept text names the same components as before.
  EXPECT_EQ(block->ExtractParameters(), 0);
}

// The cases keep time arguments such as x(t-1), the continuation "..." before the next line, and
// time arguments inside a function body, which moves into g whole.
INSTANTIATE_TEST_SUITE_P(
    Table, KeepsWhatTheUserWrote,
    ::testing::Values(TWrittenCase{"x(t) = x(t-1) + a", "x(t) = x(t-1) + a", ""},
                      TWrittenCase{"x' = a*x(t-1) + b*x(t)", "x' = a*x(t-1) + b*x(t)", ""},
                      TWrittenCase{"x(t+1) = r*x(t)", "x(t+1) = r*x(t)", ""},
                      TWrittenCase{"x' = -a*...\\nx", "x' = -a*...\\nx", ""},
                      TWrittenCase{"x(t+1) = g(x(t))\\nfunction y = g(u)\\ny = u*x(t)\\nreturn",
                                   "x(t+1) = g(x(t))", "function y = g(u)\\ny = u*x(t)\\nreturn"}));

TEST_F(Extend, ValuesKeepTheParametersTheyName) {
  TFakeDocument document(model);
  document.Lines = {"N0 = K/2;"};
  TTovalComponent* N = Named(ctStatevar, "N", "N0*2");
  TTovalComponent* birth = Named(ctFlow, "birth", "0.1");
  model.Connect(birth, Add(ctCloud), true);
  model.Connect(birth, N, false);
  Named(ctParameter, "unused", "1", 400, 400);
  // N's initial value N0*2 names N0, which the command line "N0 = K/2;" fills with a value. The
  // parameter named unused is read by nothing and is the one removal.
  EXPECT_EQ(ExtendScheme(model), "1 component(s) removed; 1 new added");
  EXPECT_EQ(model.FindComponent("unused"), nullptr);
  ASSERT_NE(model.FindComponent("N0"), nullptr);
  EXPECT_EQ(model.FindComponent("N0")->Expression(), "K/2");
  // The parameter's own value names the next one, which stays as well.
  EXPECT_EQ(ExtendScheme(model), "0 component(s) removed; 1 new added");
  ASSERT_NE(model.FindComponent("K"), nullptr);
  EXPECT_EQ(model.FindComponent("K")->TheType(), ctParameter);
  EXPECT_EQ(ExtendScheme(model), "No problems found");
}

// "k2 = 1;" names another word and " k = 2;" starts with a space, so the first line for k is "k =
// 3; %rate,1/d", and the later "k = 4;" is ignored.
TEST_F(Extend, AValueComesFromTheFirstLineOfTheWholeName) {
  TFakeDocument document(model);
  document.Lines = {"k2 = 1;", " k = 2;", "k = 3; %rate,1/d", "k = 4;"};
  Named(ctModelEquations, "M", "x' = -k*x")->ExtractParameters();
  EXPECT_EQ(model.FindComponent("k")->Expression(), "3");
  EXPECT_EQ(model.FindComponent("k")->TheUnit(), "1/d");
}

// A new component's own automatic symbol never was a name the user wrote.
TEST_F(Extend, NamingANewComponentRewritesNoOtherExpression) {
  // v refers to X01 while no component of that symbol exists. Creating and naming x must leave v's
  // text as the user wrote it.
  TTovalComponent* v = Named(ctAuxilvar, "v", "2*X01", 300, 300);
  Named(ctModelEquations, "M", "x' = -x")->ExtractParameters();
  EXPECT_EQ(model.FindComponent("x")->TheType(), ctStatevar);
  EXPECT_EQ(v->Expression(), "2*X01");
}

// The block itself keeps its kind, even when a left-hand side names it.
TEST_F(Extend, ABlockNamedOnTheLeftStays) {
  // g is a user function whose own text has g on the left of a derivative. Extending with g
  // selected must neither replace it nor change its kind.
  TTovalComponent* g = Named(ctUserFunction, "g", "g' = -g");
  model.SetSelected(g);
  ExtendScheme(model);
  EXPECT_EQ(model.FindComponent("g"), g);
  EXPECT_EQ(g->TheType(), ctUserFunction);
}

// Name becomes the suffix of the test's name through the lambda at the end of the instantiation.
struct TPlacementCase {
  std::string Name;
  std::string Block;
  Strings Places;
};

class NewComponentsFindFreePlaces : public Extend,
                                    public ::testing::WithParamInterface<TPlacementCase> {};

// Beside the block on a grid, taken cells skipped: state variables above, the rest below.
TEST_P(NewComponentsFindFreePlaces, OnTheGridBesideTheBlock) {
  // taken fills the first free cell under the block, so new components below start at x=140.
  Named(ctParameter, "taken", "1", 100, 200);
  Named(ctModelEquations, "M", GetParam().Block);
  ExtendScheme(model);
  EXPECT_EQ(Places(), GetParam().Places);
}

// Upper-row cells for state variables lie at y=20 and 60 apart, starting at x=100. Lower-row cells
// lie at y=200 and 40 apart. In "wide" the a's fill the lower row in string order a1, a10 … a19,
// a2 …, a6 reaches 780, and a7 wraps to the next row at 100,250. In "function_becomes_state" x is
// first met as the call x(2) and keeps its lower-row place after x' = -x.
INSTANTIATE_TEST_SUITE_P(
    Table, NewComponentsFindFreePlaces,
    ::testing::Values(
        TPlacementCase{
            "logistic", "x' = r*x*(1-x/K)", {"K 140,200", "M 100,100", "r 180,200", "x 100,20"}},
        TPlacementCase{"wide",
                       "x' = a1+a2+a3+a4+a5+a6+a7+a8+a9+a10+a11+a12+a13+a14+a15+a16+"
                       "a17+a18+a19+a20-x\\ny' = -y\\nz' = -z",
                       {"M 100,100",   "a1 140,200",  "a10 180,200", "a11 220,200", "a12 260,200",
                        "a13 300,200", "a14 340,200", "a15 380,200", "a16 420,200", "a17 460,200",
                        "a18 500,200", "a19 540,200", "a2 580,200",  "a20 620,200", "a3 660,200",
                        "a4 700,200",  "a5 740,200",  "a6 780,200",  "a7 100,250",  "a8 140,250",
                        "a9 180,250",  "x 100,20",    "y 160,20",    "z 220,20"}},
        TPlacementCase{"functions",
                       "x' = f(x) + g(x) + c\\ndefextern T 15 -c\\nw' = T - w",
                       {"M 100,100", "T 260,200", "c 140,200", "f 155,200", "g 210,200", "w 100,20",
                        "x 160,20"}},
        TPlacementCase{"function_becomes_state",
                       "y' = x(2) + c + d\\nx' = -x",
                       {"M 100,100", "c 140,200", "d 220,200", "x 155,200", "y 160,20"}}),
    [](const auto& info) { return info.param.Name; });

// Extending from one block finds the places taken by what extending from another just added.
TEST_F(Extend, TwoBlocksShareTheGrid) {
  // Both blocks stand at 100,100, yet no two new components share a cell: y and x take the first
  // two upper cells, b and a the first two lower ones.
  Named(ctModelEquations, "A", "x' = -a*x");
  Named(ctModelEquations, "B", "y' = -b*y");
  ExtendScheme(model);
  EXPECT_EQ(Places(),
            (Strings{"A 100,100", "B 100,100", "a 140,200", "b 100,200", "x 160,20", "y 100,20"}));
}

TEST_F(Extend, AFlowPlacesFromItsLeftEnd) {
  TTovalComponent* N = Named(ctStatevar, "N", "10", 300, 100);
  TTovalComponent* f = Named(ctFlow, "f", "r*N*s", 250, 100);
  // The flow starts at a cloud at 40,100 and ends at N. The new r and s land at 100,220 and
  // 140,220, left of the valve at 250. The cloud keeps its symbol W01, and nothing that already
  // existed moves.
  model.Connect(f, Add(ctCloud, 40, 100), true);
  model.Connect(f, N, false);
  ExtendScheme(model);
  EXPECT_EQ(Places(), (Strings{"N 300,100", "W01 40,100", "r 100,220", "s 140,220"}));
}

} // namespace
