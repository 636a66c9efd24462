/*
 * Tests how a model document is compiled into model equation lines, command lines and scheme
 * lines. Each test draws components on the fixture's model with the helpers, calls CompileModel
 * and compares the lines it produces. The free functions that compile relies on are also checked
 * on their own: joining memo lines into statements, laying out value lines, removing sections, and
 * reading names from expressions. Further tests cover definition order, dependency cycles,
 * regeneration of sections and idempotence, parameter groups, data commands and round-tripping an
 * equations-only file.
 */
#include "modelfile/compile.h"

#include "modelfile/definition_order.h"
#include "modelfile/document.h"
#include "drawing_fixture.h"
#include "modelfile/model_file.h"
#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TLines = std::vector<std::string>;

// True when one element equals line exactly; no trimming.
bool HasLine(const TLines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives every test a fresh document; model refers to that document's model, so components added
// here are what CompileModel sees.
class Compile : public ::testing::Test {
public:
  TModelDocument doc;
  TTovalModel& model = doc.Model();

  TTovalComponent* Named(TComptype kind, const std::string& symbol, const std::string& expression) {
    return AddNamed(model, kind, symbol, expression);
  }

  // A null from or to stands for a cloud, the open end of a flow.
  TTovalComponent* Link(TComptype kind, TTovalComponent* from, TTovalComponent* to) {
    return AddLink(model, kind, from, to);
  }
};

// One input list of memo lines and the logical statements expected from it.
struct TMemoCase {
  TLines Lines;
  TLines Logical;
};

class MemoStrings : public ::testing::TestWithParam<TMemoCase> {};

TEST_P(MemoStrings, JoinsAndSpacesOut) {
  EXPECT_EQ(GetMemoStrings(GetParam().Lines), GetParam().Logical);
}

// Lines are joined while a bracket or a "..." continuation is open, "=" gets one space on each
// side, and ends are trimmed. An open bracket that later lines never close stays on its own line,
// a "..." inside a % comment does not continue, and a section header ends any entry.
INSTANTIATE_TEST_SUITE_P(
    Table, MemoStrings,
    ::testing::Values(
        TMemoCase{{"k=2"}, {"k = 2"}}, TMemoCase{{"  k = 2  "}, {"k = 2"}},
        TMemoCase{{"A=[1 2", "3 4]", "b=1"}, {"A = [1 2\n3 4]", "b = 1"}},
        TMemoCase{{"c = {'a'", "'b'}"}, {"c = {'a'\n'b'}"}},
        TMemoCase{{"x = 1 + ...", "2 + ...", "3", "y=2"}, {"x = 1 + ...\n2 + ...\n3", "y = 2"}},
        TMemoCase{{"A = [1 2"}, {"A = [1 2"}}, TMemoCase{{"if a<=b", "a==b"}, {"if a<=b", "a==b"}},
        // An entry never swallows a section header, nor lines it does not close.
        TMemoCase{{"b = [1 2;", "%%Initial values:", "X = [1", "2]"},
                  {"b = [1 2;", "%%Initial values:", "X = [1\n2]"}},
        TMemoCase{{"b = [1 2;", "c = 3;", "d = 4;"}, {"b = [1 2;", "c = 3;", "d = 4;"}},
        TMemoCase{{"X = 1; %wait...,", " %%commands: ", "out"},
                  {"X = 1; %wait...,", "%%commands:", "out"}},
        TMemoCase{{"c = {1", "%%Parameters:", "}"}, {"c = {1", "%%Parameters:", "}"}},
        TMemoCase{{"=1"}, {"= 1"}}));

TEST(ValueLines, Layout) {
  TLines strings{"rest"};
  // An empty value inserts nothing, even with a description.
  InsertValueLine(strings, "k", "", "desc", 3, "");
  EXPECT_EQ(strings.size(), 1u);
  InsertValueLine(strings, "k", "2", "", 3, "");
  // Width 3 pads the symbol to "k  " before " = ", and a semicolon is added.
  EXPECT_EQ(strings.front(), "k   = 2;");
  InsertValueLine(strings, "k", "2;", "rate", 1, "");
  // A value that already ends in ";" gets no second one; with a description, "2;" is padded with
  // 12 spaces to 14 characters before "%rate,".
  EXPECT_EQ(strings.front(), "k = 2;            %rate,");
  InsertValueLine(strings, "k", "2", "", 1, "1/d");
  // The comment is "%" then the description, a comma and the unit, here an empty description and
  // unit 1/d.
  EXPECT_EQ(strings.front(), "k = 2;            %,1/d");
  EXPECT_EQ(strings.back(), "rest");
}

TEST(Sections, RemoveSectionStopsAtTheNextHeader) {
  TLines strings{"a", "%%Parameters:", "k = 1;", "", "%%Initial values:", "x = 1;", "%%Commands:"};
  // The header, its lines and the blank line are removed up to, but not including, the next
  // header.
  EXPECT_TRUE(RemoveSection(strings, "%%Parameters:"));
  EXPECT_EQ(strings, (TLines{"a", "%%Initial values:", "x = 1;", "%%Commands:"}));
  EXPECT_TRUE(RemoveSection(strings, "%%Initial values:"));
  EXPECT_EQ(strings, (TLines{"a", "%%Commands:"}));
  // Returns false when the header is not present.
  EXPECT_FALSE(RemoveSection(strings, "%%Parameters:"));

  // Headers are the same whatever their case.
  strings = {"%%parameters:", "k = 1;", "%%COMMANDS:", "out"};
  EXPECT_TRUE(RemoveSection(strings, "%%Parameters:"));
  EXPECT_EQ(strings, (TLines{"%%COMMANDS:", "out"}));
}

TEST_F(Compile, ModelEquationsInOrder) {
  // Each description line becomes a comment line starting with "%".
  doc.ModelDescription = {"A lake", ""};
  // The expressions hold a literal backslash and n, which compiling turns into line breaks, as "%
  // free" and "z = 1;" show.
  Named(ctModelEquations, "M", "% free\\nz = 1;");
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  TTovalComponent* y = Named(ctStatevar, "Y", "2");
  TTovalComponent* e = Named(ctExternvar, "T", "15");
  // With tsCycle the defextern line gets the -c flag.
  static_cast<TExternvar*>(e)->SetOutsideRange(tsCycle);
  TTovalComponent* m = Named(ctPermanentVar, "m", "X*2");
  // With an empty second expression, the defpermanent line has no start value.
  m->SetExpression2("");
  Named(ctUserFunction, "f", "function y = f(a)\\ny = a\\nreturn");
  TTovalComponent* v = Named(ctAuxilvar, "v", "X+1");
  // The flow between two state variables is defined as F, and each state variable's equation uses
  // it: X loses F and Y gains it.
  TTovalComponent* between = Link(ctFlow, x, y);
  between->SetSymbol("F");
  between->SetExpression("k*X;");
  // The inflow from a cloud has no symbol of its own, so its expression b is written straight into
  // X's equation.
  Link(ctFlow, nullptr, x)->SetExpression("b");
  Link(ctConnector, x, v);
  CompileModel(doc);
  EXPECT_EQ(doc.ModelLines, (TLines{"%A lake", "%", "% free", "z = 1;", "defextern T 15 -c;",
                                    "defpermanent m;", "m = X*2;", "function y = f(a)", "y = a",
                                    "return", "v = X+1;", "F = k*X;", "X' = b -F;", "Y' = F;"}));
}

// A line break typed into a value or an equation never splits it into lines of their own.
TEST_F(Compile, ValuesAndEquationsTypedOverSeveralLinesStayOneStatement) {
  // A typed line break becomes a space in a plain value or equation ("X *2"); inside brackets it
  // stays a real line break.
  TTovalComponent* x = Named(ctStatevar, "X", "1\\n+1");
  Named(ctParameter, "b", "0.05\\n/2");
  Named(ctParameter, "A", "[1 2\\n3 4]");
  TTovalComponent* v = Named(ctAuxilvar, "v", "X\\n*2");
  Link(ctConnector, x, v);
  Link(ctFlow, x, nullptr)->SetExpression("b*X\\n/2");
  Link(ctFlow, nullptr, x)->SetExpression("v\\n+1");
  CompileModel(doc);
  EXPECT_EQ(doc.ModelLines, (TLines{"v = X *2;", "X' = v +1 -b*X /2;"}));
  const TLines commands = GetMemoStrings(doc.CommandLines);
  EXPECT_TRUE(HasLine(commands, "b = 0.05 /2;")) << ::testing::PrintToString(commands);
  EXPECT_TRUE(HasLine(commands, "X = 1 +1;")) << ::testing::PrintToString(commands);
  EXPECT_TRUE(HasLine(commands, "A = [1 2\n3 4];")) << ::testing::PrintToString(commands);
  // No statement is split so that a continuation starts a line of its own.
  for (const std::string& line : commands)
    EXPECT_FALSE(line.starts_with("/") || line.starts_with("+")) << line;
}

TEST_F(Compile, FlowToACloudGetsNoLineOfItsOwn) {
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  Link(ctFlow, x, nullptr)->SetExpression("k*X");
  CompileModel(doc);
  // An outflow to a cloud that nothing reads is written into the equation with a minus sign.
  EXPECT_EQ(doc.ModelLines, (TLines{"X' = -k*X;"}));
}

TEST_F(Compile, FlowReadByAConnectorIsDefined) {
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  TTovalComponent* f = Link(ctFlow, x, nullptr);
  f->SetSymbol("F");
  f->SetExpression("k*X");
  Link(ctConnector, f, Named(ctAuxilvar, "v", "F*2"));
  // The connector from F makes it feed something, so F is defined on its own line and used by name
  // in X's equation.
  EXPECT_TRUE(FeedsAnything(*f));
  CompileModel(doc);
  EXPECT_TRUE(HasLine(doc.ModelLines, "F = k*X;"));
  EXPECT_TRUE(HasLine(doc.ModelLines, "X' = -F;"));
}

// Each definition is written after the auxiliaries and flows it reads, whatever order they are
// drawn in; a permanent variable's equation reads those of its own step, so it follows them too.
TEST_F(Compile, DefinitionsComeAfterWhatTheyRead) {
  // The fixture draws the components in an order unlike the expected one; an empty result means no
  // problems.
  DrawOutOfOrder(model);
  EXPECT_EQ(CompileModel(doc), "");
  EXPECT_EQ(doc.ModelLines,
            (TLines{"defpermanent top 0;", "half = X/2;", "total = half*2;", "F = k*X;",
                    "lossrate = F/X;", "top = max(top, lossrate);", "X' = -F;"}));
  // names in strings, fields and exponents are not read
  EXPECT_EQ(NamesRead("a.b + 'c d' + 2e5*x' + \"e\" + f(g)"),
            (std::vector<std::string>{"a", "x", "f", "g"}));
}

TEST_F(Compile, DefinitionsReadingEachOtherAreNamed) {
  TTovalComponent* a = Named(ctAuxilvar, "a", "b+1");
  TTovalComponent* b = Named(ctAuxilvar, "b", "a*2");
  Named(ctAuxilvar, "c", "a");
  Link(ctConnector, a, b);
  Link(ctConnector, b, a);
  // The cycle is reported in the returned text, and the definitions are still written in drawing
  // order.
  const std::string problems = CompileModel(doc);
  EXPECT_NE(problems.find("a, b depend on each other in a cycle"), std::string::npos) << problems;
  EXPECT_EQ(doc.ModelLines, (TLines{"a = b+1;", "b = a*2;", "c = a;"}));
}

// The command lines run in their order: a value comes after the values it is made of, otherwise
// in the order of the symbols.
TEST_F(Compile, ValuesComeAfterTheValuesTheyUse) {
  Named(ctParameter, "a", "2*b");
  Named(ctParameter, "b", "3");
  Named(ctParameter, "c", "1");
  Named(ctStatevar, "Prey", "Pred*40/9");
  Named(ctStatevar, "Pred", "9");
  Named(ctStatevar, "Z", "a");
  EXPECT_EQ(CompileModel(doc), "");
  // b comes before a, which uses it, and Pred before Prey; c follows in symbol order. Each section
  // ends with a blank line, and the commands header comes last.
  EXPECT_EQ(doc.CommandLines, (TLines{"%%Parameters:", "b = 3;", "a = 2*b;", "c = 1;", "",
                                      "%%Initial values:", "Pred = 9;", "Prey = Pred*40/9;",
                                      "Z = a;", "", "%%Commands:"}));
}

TEST_F(Compile, DefexternInAFreeBlockIsReplacedInPlace) {
  Named(ctModelEquations, "M", "a = 1;\\ndefextern T 1 -n;\\nb = 2;");
  Named(ctExternvar, "T", "15");
  CompileModel(doc);
  // The existing defextern line is rewritten with T's value 15 and its -n flag, and the lines
  // around it are kept.
  EXPECT_EQ(doc.ModelLines, (TLines{"a = 1;", "defextern T 15 -n;", "b = 2;"}));
}

TEST_F(Compile, CommandSectionIsRegenerated) {
  Named(ctParameter, "k", "2")->SetDescription("rate");
  Named(ctParameter, "long", "[1 2\r\n3 4]")->SetTheUnit("m");
  Named(ctStatevar, "X", "1");
  doc.CommandLines = {"%%Parameters:",     "k = 9;",       "",
                      "%%Initial values:", "X = 9;",       "",
                      "%%Commands:",       "simtime 0 10", "mycommand k=2"};
  CompileModel(doc);
  // Old values are replaced, symbols are padded to the longest one ("long"), and the hand-written
  // "k=2" is spaced out to "k = 2".
  EXPECT_EQ(doc.CommandLines,
            (TLines{"%%Parameters:", "k    = 2;            %rate,",
                    // The filling counts the whole matrix entry, not its last line.
                    "long = [1 2", "3 4];   %,m", "", "%%Initial values:", "X    = 1;", "",
                    "%%Commands:", "simtime 0 10", "mycommand k = 2"}));
}

TEST_F(Compile, HandWrittenCommandsLoseOnlyTheSymbolLines) {
  Named(ctParameter, "k", "2");
  Named(ctStatevar, "X", "1");
  doc.CommandLines = {"k = 5", "kx = 1", "X=3", "simtime 0 10"};
  CompileModel(doc);
  // Lines that assign a model symbol (k and X) are dropped, whatever their spacing; "kx = 1" stays
  // because kx is no symbol. Headers are added, and the remaining lines follow "%%Commands:".
  EXPECT_EQ(doc.CommandLines, (TLines{"%%Parameters:", "k = 2;", "", "%%Initial values:", "X = 1;",
                                      "", "%%Commands:", "kx = 1", "simtime 0 10"}));
}

TEST_F(Compile, CompilingTwiceChangesNothing) {
  TTovalComponent* x = Named(ctStatevar, "X", "1");
  Link(ctFlow, nullptr, x)->SetExpression("r*X");
  Named(ctParameter, "r", "0.5")->SetText("growth");
  Named(ctParameter, "s", "0.5")->SetText("other");
  doc.CommandLines = {"simtime 0 10", "out -1 X"};
  CompileModel(doc);
  const TLines model1 = doc.ModelLines, commands1 = doc.CommandLines, scheme1 = doc.SchemeLines;
  // A second compile of the same document must reproduce all three line lists exactly.
  CompileModel(doc);
  EXPECT_EQ(doc.ModelLines, model1);
  EXPECT_EQ(doc.CommandLines, commands1);
  EXPECT_EQ(doc.SchemeLines, scheme1);
  EXPECT_TRUE(HasLine(commands1, "simtime 0 10"));
  EXPECT_TRUE(HasLine(commands1, "out -1 X"));
}

TEST_F(Compile, ParameterGroups) {
  Named(ctParameter, "a", "1")->SetText("Growth");
  Named(ctParameter, "b", "1")->SetText("death");
  Named(ctParameter, "c", "1")->SetText("growth");
  Named(ctParameter, "d", "1")->SetText("it's");
  doc.CommandLines = {"%%Commands:", "par -group 'old' a", "par -groups x"};
  CompileModel(doc);
  // The quote in the group name is doubled inside the single-quoted string.
  EXPECT_TRUE(HasLine(doc.CommandLines, "par -group 'it''s' d"));
  EXPECT_FALSE(HasLine(doc.CommandLines, "par -group 'old' a"));
  // Only "par -group" lines are regenerated; "par -groups" is left as written.
  EXPECT_TRUE(HasLine(doc.CommandLines, "par -groups x"));
  EXPECT_TRUE(HasLine(doc.CommandLines, "par -group 'death' b"));
  EXPECT_TRUE(HasLine(doc.CommandLines, "par -group 'Growth' a"));
  for (TTovalComponent* p : model.CompsOfType(ctParameter))
    p->SetText("same");
  // When every parameter carries the same text, no group lines are written at all.
  CompileModel(doc);
  EXPECT_EQ(std::count_if(doc.CommandLines.begin(), doc.CommandLines.end(),
                          [](const std::string& l) { return l.starts_with("par -group '"); }),
            0);
}

TEST_F(Compile, DataCommands) {
  Named(ctStatevar, "X", "1");
  doc.CommandLines = {"%%Commands:", "loaddata 'old.txt'"};
  CompileModel(doc);
  // With no data in the table, the old loaddata line is removed; IndexOfpar gives -1 when no line
  // is found.
  EXPECT_EQ(IndexOfpar("loaddata", doc.CommandLines), -1);
  doc.TotalDataGrid.Clear(2, 2);
  doc.TotalDataGrid.SetCell(0, 0, "t");
  doc.TotalDataGrid.SetCell(1, 0, "X");
  doc.TotalDataGrid.SetCell(0, 1, "0");
  doc.TotalDataGrid.SetCell(1, 1, "5");
  CompileModel(doc);
  // Data in the table is loaded from the model file itself, shown by "-ini" and the "-intern"
  // scheme line.
  EXPECT_TRUE(HasLine(doc.CommandLines, "loaddata -ini"));
  EXPECT_TRUE(HasLine(doc.SchemeLines, "%dat=-intern"));
  doc.ExternDatafile = "/data/obs.txt";
  CompileModel(doc);
  // An external data file takes over, its path wrapped in #F# ... #/F#, and still only one
  // loaddata line remains.
  EXPECT_TRUE(HasLine(doc.CommandLines, "loaddata '#F#/data/obs.txt#/F#'"));
  EXPECT_TRUE(HasLine(doc.SchemeLines, "%dat=#F#/data/obs.txt#/F#"));
  EXPECT_EQ(std::count_if(doc.CommandLines.begin(), doc.CommandLines.end(),
                          [](const std::string& l) { return l.starts_with("loaddata"); }),
            1);
}

TEST_F(Compile, DataCheckLooksAtTheTable) {
  TTovalComponent* e = Named(ctExternvar, "T", "15");
  Link(ctConnector, e, Named(ctAuxilvar, "v", "T"));
  TTovalError error;
  ASSERT_TRUE(e->HasError(error));
  EXPECT_EQ(error.errKind, ekData);
  // With no data table, the external variable's error is of kind ekData and names the missing
  // column header.
  EXPECT_NE(error.errString.find("no column header"), std::string::npos);
  doc.TotalDataGrid.Clear(2, 2);
  doc.TotalDataGrid.SetCell(1, 0, "T");
  doc.TotalDataGrid.SetCell(1, 1, "n/a");
  // The stored syntax error is cleared before each further check.
  e->SetSyntaxError("");
  ASSERT_TRUE(e->HasError(error));
  EXPECT_NE(error.errString.find("has no data"), std::string::npos);
  doc.TotalDataGrid.SetCell(1, 1, "3.5");
  e->SetSyntaxError("");
  EXPECT_FALSE(e->HasError(error));
}

TEST_F(Compile, EquationsOnlyFileBecomesASchemeAndCompilesBack) {
  // Loads an ini file that holds only equations into one equations block.
  LoadInifile(doc, SKIZZA_TEST_DATA "/check/logistic_equations.ini");
  TTovalComponent* block = model.Components(0);
  ASSERT_EQ(block->TheType(), ctModelEquations);
  // Loading extends the block once MakeEquationsBlock extracts its parameters.
  if (model.Count() == 1) {
    // Six parameters are expected from the block if the load has not yet extracted them.
    EXPECT_EQ(ExtractParameters(doc, *block), 6);
  }
  // ExtendScheme turns the block's symbols into components, such as x as a state variable and r as
  // a parameter with value 0.5.
  EXPECT_EQ(ExtendScheme(model), "No problems found");
  EXPECT_EQ(model.FindComponent("x")->TheType(), ctStatevar);
  EXPECT_EQ(model.FindComponent("r")->Expression(), "0.5");
  EXPECT_FALSE(model.FirstError().Founderr);
  CompileModel(doc);
  // Compiling back gives the description comment and the state equation, and puts the values with
  // their descriptions and units into the command sections.
  EXPECT_EQ(doc.ModelLines, (TLines{"%Logistic growth", "x' = r*x*(1-x/K);"}));
  EXPECT_EQ(doc.CommandLines,
            (TLines{"%%Parameters:", "K = 100;          %carrying capacity,ind", "r = 0.5;", "",
                    "%%Initial values:", "x = 10;           %population size,ind", "",
                    "%%Commands:", "simtime 0 30 100", "mycommand k = 2"}));
}

} // namespace
