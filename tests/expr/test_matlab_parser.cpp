/*
 * Tests the MATLAB dialect front end. TranslateMATLAB rewrites a line into the parser's syntax: it
 * drops comments, control words, matrix literals and .flow suffixes, and it puts 1 for each
 * g_toval reference. TMATLABParser then compiles that translation, or skips the line when the
 * translation is empty. The cases cover translation, which translations compile, which words are
 * already known, how unchecked lines only collect unknown names, and that each parser keeps its
 * own vocabulary.
 */
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct TTranslateCase {
  const char* Line;
  const char* Translation;
};

class Translation : public ::testing::TestWithParam<TTranslateCase> {};

TEST_P(Translation, Translates) {
  EXPECT_EQ(TranslateMATLAB(GetParam().Line), GetParam().Translation) << GetParam().Line;
}

// A % ends the line even inside quotes. "if x>1" loses its keyword while "if(x>1)" stays as a
// call. a.flow.flow and x.fl.flowow both reduce to their base name, and a .flow with nothing
// before it is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, Translation,
    ::testing::Values(TTranslateCase{"", ""}, TTranslateCase{" \t\r\n", ""},
                      TTranslateCase{"% only a comment", ""}, TTranslateCase{";", ""},
                      TTranslateCase{" ; ; ", ""}, TTranslateCase{"x+1; % note", "x+1"},
                      TTranslateCase{"s = 'a%b'", "s = 'a"}, TTranslateCase{"[1 2; 3 4]", ""},
                      TTranslateCase{"[1 2]'", ""}, TTranslateCase{"[1 2]'+x", "[1 2]'+x"},
                      TTranslateCase{"if x>1", "x>1"}, TTranslateCase{"if(x>1)", "if(x>1)"},
                      TTranslateCase{"else", ""}, TTranslateCase{"end;", ""},
                      TTranslateCase{"elseif x>1", "elseif x>1"},
                      TTranslateCase{"a.flow+b.outflow", "a+b"}, TTranslateCase{".flow", ".flow"},
                      TTranslateCase{"a.flow.flow", "a"}, TTranslateCase{"x.fl.flowow", "x"},
                      TTranslateCase{"(.flow)+a.flow", "(.flow)+a.flow"},
                      TTranslateCase{"g_toval(g_toval)+g_toval", "1+1"},
                      TTranslateCase{"g_toval.solver.opt(2)+x", "1+x"},
                      TTranslateCase{"x*g_toval.t0", "x*1"}, TTranslateCase{"g_toval.p", "1"},
                      TTranslateCase{"g_toval.c{3}.v+g_toval.d(1", "1+1"},
                      TTranslateCase{"x = y'", "x = y'"}));

// For a line with no expression to compile, AddExpression returns -1 instead of an index and
// raises no error.
TEST(MATLABParser, EmptyTranslationPassesUnchecked) {
  TMATLABParser parser;
  for (const char* line : {"% comment", ";", "[1 2; 3 4]", "else", "end"})
    EXPECT_EQ(parser.AddExpression(line), -1) << line;
}

struct TOutcomeCase {
  const char* Line;
  bool Fails;
};

class DialectOutcome : public ::testing::TestWithParam<TOutcomeCase> {};

TEST_P(DialectOutcome, CompilesOrFails) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  if (GetParam().Fails)
    EXPECT_THROW(parser.AddExpression(GetParam().Line), EParserException) << GetParam().Line;
  else
    EXPECT_NO_THROW(parser.AddExpression(GetParam().Line)) << GetParam().Line;
}

// "[1 2]'+x", "elseif x>1" and ".flow" pass translation unchanged but fail to compile, as does
// "1,5". The element-wise operators and ~=, && and || do compile.
INSTANTIATE_TEST_SUITE_P(Table, DialectOutcome,
                         ::testing::Values(TOutcomeCase{"[1 2]'+x", true},
                                           TOutcomeCase{"if x>1", false},
                                           TOutcomeCase{"if(x>1)", false},
                                           TOutcomeCase{"elseif x>1", true},
                                           TOutcomeCase{".flow", true}, TOutcomeCase{"1,5", true},
                                           TOutcomeCase{"x.^2 ./ y .* z", false},
                                           TOutcomeCase{"a ~= b && ~c || d == e", false}));

TEST(MATLABParser, KnownWordsAreNeverUnknownNames) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  // pi, NAN and t are known, but Pi and nan are not, so these words match only in their exact
  // case.
  parser.AddExpression("t + pi + NAN + Pi + nan");
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gAll);
  EXPECT_EQ(names, (std::vector<std::string>{"Pi", "nan"}));
  // $ff reads as the hexadecimal number 255.
  EXPECT_EQ(parser.Evaluate("$ff"), 255);
  EXPECT_EQ(parser.Evaluate("1.5"), 1.5);
}

TEST(MATLABParser, CheckedTextIsTheTranslation) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  // The stored text is the translation, so Expression gives x*2 without the comment or the .flow.
  const int i = parser.AddExpression("x.flow*2; % twice");
  EXPECT_EQ(parser.Expression(i), "x*2");
  try {
    parser.AddExpression("a,b; % comment");
    FAIL();
  } catch (const EParserException& e) {
    // The message quotes the translated "a,b", not the line as written.
    EXPECT_STREQ(e.what(), "Error in math expression: Syntax error in expression a,b");
  }
}

TEST(MATLABParser, NoCheckOnlyCollectsNames) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  const int i = parser.AddExpression("k+1");
  // Names are collected even from text that does not parse, and k from the checked line is listed
  // too. Neither unchecked call adds an expression or moves the current index.
  parser.AddExpressionNoCheck("x = f(y) z; % not an expression");
  parser.AddExpressionNoCheck("% nothing");
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gVariable);
  EXPECT_EQ(names, (std::vector<std::string>{"k", "x", "y", "z"}));
  parser.GetGeneratedVars(names, gFunction);
  EXPECT_EQ(names, (std::vector<std::string>{"f"}));
  EXPECT_EQ(parser.CurrentIndex(), i);
  EXPECT_EQ(parser.ExpressionCount(), 1);
  // 1e999 is beyond the range of a double, so even the unchecked path throws.
  EXPECT_THROW(parser.AddExpressionNoCheck("1e999"), EParserException);
  // names before a malformed number stay known
  EXPECT_THROW(parser.AddExpressionNoCheck("w + 1e999 + v"), EParserException);
  parser.GetGeneratedVars(names, gVariable);
  // w was collected before the throw; v, after it, was not.
  EXPECT_EQ(names, (std::vector<std::string>{"k", "w", "x", "y", "z"}));
}

TEST(MATLABParser, VocabularyIsIndependentPerParser) {
  auto first = std::make_unique<TMATLABParser>();
  TMATLABParser second;
  double v = 2;
  first->DefineVariable("v", &v);
  // The first parser is destroyed before the second is queried, so its definition of v must not
  // appear there, and built-ins like max still work.
  first.reset();
  EXPECT_EQ(second.FindWord("v"), nullptr);
  EXPECT_EQ(second.Evaluate("max(2, 3)"), 3);
}

} // namespace
