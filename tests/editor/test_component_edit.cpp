/*
 * Tests the text helpers behind the component dialog: iif expressions split into their three parts
 * and folded back, operators vectorized, matrix values written in short form and resized, keypad
 * captions inserted at a selection, stored expressions turned into memo lines and back, a user
 * function's name read from its first line, and the keypad's function list. The ComponentRows
 * fixture builds named components in a model to check how parameter and equation rows are grouped,
 * sorted and moved, and which informing sources each component lists. Every check compares exact
 * strings or symbol lists.
 */
#include "scheme_fixture.h"

#include "expr/matlab_parser.h"
#include "editor/component_edit.h"

#include <cmath>
#include <limits>

namespace {

// For text that is not an iif, Then holds the whole text trimmed and If and Else are empty.
struct TIifCase {
  std::string Text;
  bool IsIif;
  std::string If, Then, Else;
};

// Only commas outside () and [] split the text. The surrounding blanks, CR and LF are trimmed, and
// the word iif must be lower case.
TEST(ComponentEditIif, SplitsAtTopLevelCommas) {
  const TIifCase cases[] = {
      {"iif(a>b, c, d)", true, "a>b", "c", "d"},
      {"  iif(a>b,c,d)\r\n", true, "a>b", "c", "d"},
      {"iif(max(a,b)>0, min(c,d), e)", true, "max(a,b)>0", "min(c,d)", "e"},
      // The third part keeps any further commas.
      {"iif(a, b, c, d)", true, "a", "b", "c, d"},
      {"iif(a, [1,2], [3,4])", true, "a", "[1,2]", "[3,4]"},
      // With fewer commas the text stays in the earlier parts.
      {"iif(a, b)", true, "a", "b", ""},
      {"iif(a)", true, "a", "", ""},
      {"iif(, b)", true, "", "b", ""},
      // Brackets that never close still count as iif.
      {"iif(a, b, c", true, "a", "b", "c"},
      // Not an iif: the closing bracket is not the last character, or no iif at all.
      {"iif(a, b, c) + 1", false, "", "iif(a, b, c) + 1", ""},
      {" a + b ", false, "", "a + b", ""},
      {"IIF(a, b, c)", false, "", "IIF(a, b, c)", ""},
      {"", false, "", "", ""},
  };
  for (const TIifCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsIifExpression(c.Text), c.IsIif);
    const TIifParts parts = SplitIif(c.Text);
    EXPECT_EQ(parts.If, c.If);
    EXPECT_EQ(parts.Then, c.Then);
    EXPECT_EQ(parts.Else, c.Else);
  }
}

TEST(ComponentEditIif, FoldsWithLineBreakOrLeavesThen) {
  // A folded iif ends with CR LF. With an empty condition only Then is kept, and Else ("d") is
  // dropped.
  EXPECT_EQ(FoldIif({"a>b", "c", "d"}), "iif(a>b, c, d)\r\n");
  EXPECT_EQ(FoldIif({"", "c", "d"}), "c");
  EXPECT_EQ(FoldIif({"", "", ""}), "");
  // Ticking and unticking again gives back what the user wrote, up to blanks.
  const TIifParts parts = SplitIif(FoldIif({"x < 0", "-x", "max(x, 1)"}));
  EXPECT_EQ(parts.If, "x < 0");
  EXPECT_EQ(parts.Then, "-x");
  EXPECT_EQ(parts.Else, "max(x, 1)");
}

TEST(ComponentEdit, Vectorize) {
  // Each *, / and ^ without a dot before it gets one. "x**2" shows that each star is handled on
  // its own.
  const std::pair<std::string, std::string> cases[] = {
      {"a*b^2", "a.*b.^2"},  {"a.*b", "a.*b"},   {"a/b", "a./b"}, {"*a", ".*a"},
      {"a.^2*b", "a.^2.*b"}, {"a + b", "a + b"}, {"", ""},        {"x**2", "x.*.*2"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Vectorize(text), expected) << text;
  // A dotted operator is left alone, so vectorizing twice changes nothing.
  EXPECT_EQ(Vectorize(Vectorize("a*b^2/c")), "a.*b.^2./c");
}

TEST(ComponentEdit, MatrixValueText) {
  // The shortest form that fits is chosen. A 1x1 table is its number. An all-zero or all-one table
  // becomes zeros or ones. Another constant c becomes c+zeros. Ones on the diagonal and zeros
  // elsewhere become eye, even when not square. Anything else is written as a literal, with ","
  // between columns and ";" between rows. 1e-20 is not taken as zero.
  const std::pair<TDynArray, std::string> cases[] = {
      {{{2.5}}, "2.5"},
      {{{0, 0, 0}, {0, 0, 0}}, "zeros(2,3)"},
      {{{1, 1}, {1, 1}, {1, 1}}, "ones(3,2)"},
      {{{0.1, 0.1}}, "0.1+zeros(1,2)"},
      {{{1, 0}, {0, 1}}, "eye(2,2)"},
      {{{1, 0, 0}, {0, 1, 0}}, "eye(2,3)"},
      {{{1, 2}, {3, 4}}, "[1,2;3,4]"},
      {{{1e-20, 0}}, "[1e-20,0]"},
      {{}, "[]"},
  };
  for (const auto& [table, expected] : cases)
    EXPECT_EQ(MatrixValueText(table), expected);
}

TEST(ComponentEdit, ResizedValue) {
  struct TCase {
    std::string Text;
    int Rows, Cols;
    std::string Expected;
  };
  // A scalar or constant value fills the whole new size, as "3" does to give 3+zeros(1,2). Other
  // tables keep their top-left part and are padded with zeros: [1 2; 3 4] becomes [1,2,0;3,4,0] at
  // 2x3. Padding [1 0; 0 1] to 3x3 leaves a 0 on the diagonal, so the result is not eye. The
  // result is then written in MatrixValueText's short forms.
  const TCase cases[] = {
      {"0", 2, 3, "zeros(2,3)"},
      {"[0 0; 0 0]", 3, 1, "zeros(3,1)"},
      {"[0,0]", 2, 2, "zeros(2,2)"},
      {"1", 2, 2, "ones(2,2)"},
      {"3", 1, 2, "3+zeros(1,2)"},
      {"[1 2; 3 4]", 2, 3, "[1,2,0;3,4,0]"},
      {"[1 2; 3 4]", 1, 1, "1"},
      {"[1 0; 0 1]", 3, 3, "[1,0,0;0,1,0;0,0,0]"},
      {"[1 0 0; 0 1 0; 0 0 1]", 2, 2, "eye(2,2)"},
      {"zeros(2,2)", 4, 5, "zeros(4,5)"},
      {"2+zeros(2,2)", 1, 3, "2+zeros(1,3)"},
      {"ones(2,2)", 1, 1, "1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Preset, so the check shows ResizedValue wrote the text.
    std::string text = "unchanged";
    ASSERT_TRUE(ResizedValue(c.Text, c.Rows, c.Cols, text));
    EXPECT_EQ(text, c.Expected);
  }
}

TEST(ComponentEdit, FailedResizeLeavesTheText) {
  // Unparsable or blank text, a size below 1, and a size of 100000 x 100000 all return false and
  // leave the output string as it was.
  const std::tuple<std::string, int, int> cases[] = {
      {"[1 (2]", 2, 2}, {"[1, +]", 2, 2},          {"", 2, 2}, {"   ", 2, 2}, {"[1 2]", 0, 2},
      {"[1 2]", 2, -1}, {"[1 2]", 100000, 100000},
  };
  for (const auto& [text, rows, cols] : cases) {
    std::string memo = "unchanged";
    EXPECT_FALSE(ResizedValue(text, rows, cols, memo)) << text;
    EXPECT_EQ(memo, "unchanged");
  }
}

// The text and selection before the insertion, the keypad caption, and the text and caret expected
// after it.
struct TInsertCase {
  std::string Text;
  size_t SelStart, SelLength;
  std::string Insert;
  std::string Expected;
  size_t Caret;
};

TEST(ComponentEdit, KeypadInsertion) {
  // With a call caption such as "sin()", the caret ends before the caption's last character,
  // whether or not text was selected. A selection is put right after the first "(": selecting "a"
  // and inserting "max(,)" gives "max(a,)" with the caret at 6, before ")". A start beyond the
  // text is held to its end, and so is the length: "ab", 7, 3 becomes start 2, length 0.
  const TInsertCase cases[] = {
      // A plain caption replaces the selection; the caret follows it.
      {"ab", 1, 0, "+", "a+b", 2},
      {"a*b", 1, 1, "/", "a/b", 2},
      {"", 0, 0, "<=", "<=", 2},
      // An empty text is a space.
      {"ab", 1, 0, "", "a b", 2},
      // A single "(" is just a bracket.
      {"x", 1, 0, "(", "x(", 2},
      // A call without selection puts the caret inside its brackets.
      {"1+", 2, 0, "sin()", "1+sin()", 6},
      {"", 0, 0, "max(,)", "max(,)", 5},
      // A call around a selection wraps it, caret before the last inserted character.
      {"1+x*y", 2, 3, "sin()", "1+sin(x*y)", 9},
      {"a", 0, 1, "max(,)", "max(a,)", 6},
      {"f", 0, 1, "u()", "u(f)", 3},
      // A selection or caret beyond the text is held to it.
      {"ab", 7, 3, "+", "ab+", 3},
  };
  for (const TInsertCase& c : cases) {
    SCOPED_TRACE(c.Text + " <- " + c.Insert);
    const TTextEdit result = InsertKeypadText({c.Text, c.SelStart, c.SelLength}, c.Insert);
    EXPECT_EQ(result.Text, c.Expected);
    EXPECT_EQ(result.SelStart, c.Caret);
    EXPECT_EQ(result.SelLength, 0u);
  }
}

TEST(ComponentEdit, KeypadInsertionKeepsMultiByteCharactersWhole) {
  const TTextEdit result = InsertKeypadText({"", 0, 0}, "f\xC3\xA9(\xC3\xA9");
  EXPECT_EQ(result.SelStart, 4u); // before the last "é", not inside it
}

TEST(ComponentEdit, ExpressionLinesAndMemoLines) {
  // Empty lines are dropped, and the rest are joined by a two-character backslash-n separator, not
  // a newline.
  EXPECT_EQ(ExpressionFromLines({"a = 1;", "", "b = 2;", ""}), "a = 1;\\nb = 2;");
  EXPECT_EQ(ExpressionFromLines({"", ""}), "");
  // ExpressionLines splits at that separator and keeps a trailing empty part, so "a\\n" gives "a"
  // and "".
  EXPECT_EQ(ExpressionLines("a\\nb\\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ExpressionLines(""), (std::vector<std::string>{""}));
  EXPECT_EQ(ExpressionLines("a\\n"), (std::vector<std::string>{"a", ""}));
  // MemoTextLines splits at CR LF, LF or CR, keeps empty lines inside, and drops only the empty
  // piece after a final break. An empty text gives no lines.
  EXPECT_EQ(MemoTextLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(MemoTextLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(MemoTextLines("").empty());
  // A folded iif written back loses the empty line after it.
  EXPECT_EQ(ExpressionFromLines(MemoTextLines(FoldIif({"a", "b", "c"}))), "iif(a, b, c)");
}

TEST(ComponentEdit, UserFunctionName) {
  // The line must start with the word function, blanks allowed before it. The name follows "=" if
  // there is one and "function " otherwise, and it must be an identifier, so "function (x)" gives
  // "".
  const std::pair<std::string, std::string> cases[] = {
      {"function y = f(x)", "f"}, {"function [a, b] = split2(x, y)", "split2"},
      {"  function f(x)", "f"},   {"function g", "g"},
      {"function y = h", "h"},    {"y = f(x)", ""},
      {"f(function)", ""},        {"function (x)", ""},
  };
  for (const auto& [line, name] : cases)
    EXPECT_EQ(UserFunctionName(line), name) << line;
}

TEST(ComponentEdit, KeypadFunctionsLeaveOutGeneratedWords) {
  TMATLABParser parser;
  // The parser meets unknownf and unknownv, which are not built in. The keypad must leave out such
  // generated words while listing built-ins with one comma less than their argument count:
  // "sin()", "max(,)", "iif(,,)".
  parser.AddExpressionNoCheck("unknownf(unknownv) + sin(t)");
  const auto functions = KeypadFunctions(parser);
  auto has = [&](const std::string& name) {
    return std::any_of(functions.begin(), functions.end(),
                       [&](const auto& f) { return f.first == name; });
  };
  EXPECT_TRUE(has("sin()"));
  EXPECT_TRUE(has("max(,)"));
  EXPECT_TRUE(has("iif(,,)"));
  EXPECT_FALSE(has("unknownf()"));
  EXPECT_FALSE(has("unknownv"));
  for (const auto& [name, description] : functions)
    EXPECT_FALSE(description.empty()) << name;
}

class ComponentRows : public SchemeTest {
public:
  // Each new component is placed 60 to the right of the previous one by count, with the given
  // symbol and an expression of "1" unless told otherwise.
  TTovalComponent* Named(TComptype kind, const std::string& symbol,
                         const std::string& expression = "1") {
    TTovalComponent* c = Add(kind, 100 + 60 * model.Count(), 100);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }

  // Adds a connector, or a component of the given kind, at (50, 300), with its start attached to
  // from and its end attached to to.
  TTovalComponent* Link(TTovalComponent* from, TTovalComponent* to, TComptype kind = ctConnector) {
    TTovalComponent* c = Add(kind, 50, 300);
    model.Connect(c, from, true);
    model.Connect(c, to, false);
    return c;
  }

  static std::vector<std::string> Symbols(const std::vector<TTovalComponent*>& rows) {
    std::vector<std::string> symbols;
    for (const TTovalComponent* c : rows)
      symbols.push_back(c->Symbol());
    return symbols;
  }

  std::vector<std::string> ModelOrder() const {
    std::vector<std::string> symbols;
    for (const auto& c : model.ComponentList())
      symbols.push_back(c->Symbol());
    return symbols;
  }

  // MoveRow must renumber, so each component's ID has to equal its index in the model list.
  bool IDsFollowListOrder() const {
    for (int i = 0; i < model.Count(); ++i)
      if (model.Components(i)->ID() != i)
        return false;
    return true;
  }
};

using Strings = std::vector<std::string>;

TEST_F(ComponentRows, ParameterRowsGroupedAndSortedIgnoringCase) {
  Named(ctParameter, "b");
  Named(ctStatevar, "Z");
  Named(ctExternvar, "e");
  Named(ctParameter, "A");
  Named(ctAuxilvar, "aux");
  Named(ctStatevar, "m");
  Named(ctParameter, "c");
  // State variables come first, then parameters, then external variables, while auxiliaries are
  // left out. Within each group the order ignores case: "m" before "Z" and "A" before "b".
  EXPECT_EQ(Symbols(ParameterRows(model)), (Strings{"m", "Z", "A", "b", "c", "e"}));
}

TEST_F(ComponentRows, ParameterRowCells) {
  TTovalComponent* p = Named(ctParameter, "k", "0.5");
  p->SetText("rate");
  p->SetDescription("growth rate");
  p->SetTheUnit("1/d");
  // The cells are the symbol, text, description, expression and unit.
  EXPECT_EQ(ParameterRowCells(*p), (Strings{"k", "rate", "growth rate", "0.5", "1/d"}));
}

TEST_F(ComponentRows, EquationRowsByKindInModelOrder) {
  Named(ctPermanentVar, "perm");
  Named(ctAuxilvar, "aux2");
  TTovalComponent* x = Named(ctStatevar, "X");
  Named(ctAuxilvar, "aux1");
  TTovalComponent* flow = Link(nullptr, x, ctFlow);
  model.Connect(flow, Add(ctCloud, 20, 20), true);
  flow->SetSymbol("F");
  TTovalComponent* train = Link(x, nullptr, ctTrain);
  model.Connect(train, Add(ctCloud, 20, 400), false);
  train->SetSymbol("T");
  Named(ctParameter, "p");
  // The order of kinds is state variables, trains, flows, auxiliaries, then permanent variables,
  // with parameters and clouds left out. Within a kind the model's order holds, so aux2 precedes
  // aux1.
  EXPECT_EQ(Symbols(EquationRows(model)), (Strings{"X", "T", "F", "aux2", "aux1", "perm"}));
}

TEST_F(ComponentRows, EquationRowText) {
  TTovalComponent* x = Named(ctStatevar, "X");
  TTovalComponent* flow = Link(nullptr, x, ctFlow);
  model.Connect(flow, Add(ctCloud, 20, 20), true);
  flow->SetSymbol("F");
  flow->SetExpression("r*X");
  TTovalComponent* aux = Named(ctAuxilvar, "a", "b+c");
  aux->SetTheUnit("m");
  // A state variable's row is its own equation text, which names its inflow F. An auxiliary's row
  // is "symbol = expression".
  EXPECT_EQ(EquationRowText(*x), static_cast<TStatevar*>(x)->EquationText(true));
  EXPECT_NE(EquationRowText(*x).find("F"), std::string::npos);
  EXPECT_EQ(EquationRowText(*aux), "a = b+c");
  EXPECT_EQ(EquationRowCells(*aux), (Strings{"a = b+c", aux->Text(), "m"}));
}

TEST_F(ComponentRows, MoveRowRenumbersAndReorders) {
  Named(ctAuxilvar, "a");
  Named(ctParameter, "p");
  Named(ctAuxilvar, "b");
  Named(ctAuxilvar, "c");
  // Row indices count equation rows only, so p, a parameter, has none.
  std::vector<TTovalComponent*> rows = EquationRows(model);
  ASSERT_EQ(Symbols(rows), (Strings{"a", "b", "c"}));

  // The moved component is taken out of the model list and put back next to its neighbour row's
  // component, on the side it moved to, and other components keep their places. Moving c up turns
  // a,p,b,c into a,p,c,b. Moving a down then turns it into p,c,a,b.
  ASSERT_TRUE(MoveRow(model, rows, 2, -1));
  EXPECT_EQ(Symbols(rows), (Strings{"a", "c", "b"}));
  EXPECT_EQ(ModelOrder(), (Strings{"a", "p", "c", "b"}));
  EXPECT_TRUE(IDsFollowListOrder());
  EXPECT_EQ(Symbols(EquationRows(model)), Symbols(rows));

  ASSERT_TRUE(MoveRow(model, rows, 0, 1));
  EXPECT_EQ(Symbols(rows), (Strings{"c", "a", "b"}));
  EXPECT_EQ(ModelOrder(), (Strings{"p", "c", "a", "b"}));
  EXPECT_TRUE(IDsFollowListOrder());
  EXPECT_EQ(Symbols(EquationRows(model)), Symbols(rows));
}

TEST_F(ComponentRows, MoveRowRefusesTargetsOutsideTheData) {
  Named(ctAuxilvar, "a");
  Named(ctAuxilvar, "b");
  std::vector<TTovalComponent*> rows = EquationRows(model);
  // Moves past either end, row indices outside the list, and steps other than -1 and +1 are all
  // refused, and nothing changes.
  const std::pair<int, int> refused[] = {{0, -1}, {1, 1}, {-1, 1}, {5, -1}, {0, 2}, {1, 0}};
  for (const auto& [row, d] : refused)
    EXPECT_FALSE(MoveRow(model, rows, row, d)) << row << " " << d;
  EXPECT_EQ(Symbols(rows), (Strings{"a", "b"}));
  EXPECT_EQ(ModelOrder(), (Strings{"a", "b"}));
}

TEST_F(ComponentRows, MoveRowKeepsConnections) {
  TTovalComponent* p = Named(ctParameter, "p");
  TTovalComponent* a = Named(ctAuxilvar, "a", "p");
  Named(ctAuxilvar, "b");
  Link(p, a);
  std::vector<TTovalComponent*> rows = EquationRows(model);
  // Reordering must keep a's connector from p and its name lookup.
  ASSERT_TRUE(MoveRow(model, rows, 1, -1));
  EXPECT_EQ(Symbols(rows), (Strings{"b", "a"}));
  EXPECT_EQ(AvailableInformation(*a), (Strings{"p"}));
  EXPECT_EQ(model.FindComponent("a"), a);
}

TEST_F(ComponentRows, AvailableInformationListsInformingSources) {
  TTovalComponent* target = Named(ctAuxilvar, "target");
  TTovalComponent* x = Named(ctStatevar, "X");
  // One informing source of each kind that may feed an auxiliary. A user function is listed with
  // "()" after its symbol.
  const std::pair<TComptype, std::string> sources[] = {
      {ctParameter, "p"},     {ctAuxilvar, "a"},      {ctExternvar, "e"},
      {ctPermanentVar, "pv"}, {ctUserFunction, "uf"},
  };
  Link(x, target);
  for (const auto& [kind, symbol] : sources)
    Link(Named(kind, symbol), target);
  TTovalComponent* flow = Link(x, nullptr, ctFlow);
  flow->SetSymbol("F");
  Link(flow, target);
  // A second connector from the same source is listed once; an outgoing one not at all.
  Link(model.FindComponent("p"), target);
  Link(target, Named(ctAuxilvar, "downstream"));
  // Sources appear once each, in the order their connectors were made. A flow counts as a source,
  // while a connector leaving target does not.
  EXPECT_EQ(AvailableInformation(*target), (Strings{"X", "p", "a", "e", "pv", "uf()", "F"}));
  const auto items = AvailableItems(*target);
  ASSERT_EQ(items.size(), 7u);
  // AvailableItems runs parallel to AvailableInformation and holds the component itself, so item 5
  // is uf.
  EXPECT_EQ(items[5].Comp, model.FindComponent("uf"));
  // X only sends information out, so nothing informs it.
  EXPECT_TRUE(AvailableInformation(*x).empty());
}

} // namespace
