/*
 * Checks the compile-and-evaluate cycle of TMATLABParser through its public calls. AddExpression
 * compiles text into a chain and returns its index, and Evaluate, EvaluateCurrent and the As*
 * readers run a chain. Registered and generated words feed those chains. Table-driven cases pin
 * the exact exception texts from compiling, and single tests cover the expression cache, generated
 * names, folding with Optimize, output formats per dialect, separators, and redefining variables
 * and functions that compiled expressions already use. Each test builds its own parser, so no
 * state passes between tests. Most tests turn folding off first, so that chain sizes and errors
 * reflect the chain as written.
 */
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Returns the text of whatever exception AddExpression throws for the expression, or an empty
// string when it compiles. Catching std::exception lets messages from any derived exception type
// be compared, not just EParserException.
std::string ErrorOf(TMATLABParser& parser, const std::string& expression) {
  try {
    parser.AddExpression(expression);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// One row of the compile error table: the expression text and the whole what() text expected for
// it.
struct TMessageCase {
  const char* Expression;
  const char* Message;
};

class CompileError : public ::testing::TestWithParam<TMessageCase> {};

// Folding is off so each message comes from building the chain. Only "a" is defined, so names such
// as b and f reach the parser as unknown words.
TEST_P(CompileError, HasItsMessage) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  double a = 1;
  parser.DefineVariable("a", &a);
  EXPECT_EQ(ErrorOf(parser, GetParam().Expression), GetParam().Message) << GetParam().Expression;
}

const std::string E = "Error in math expression: ";

// Messages are compared whole. Most carry the "Error in math expression: " prefix, but bracket
// balance, literal conversion and string operand errors come without it. In the "too few
// arguments" texts the word's name is glued in front, so "1+" yields a message starting with "+"
// and "max(1)" one starting with "max".
const TMessageCase MessageCases[] = {
    {"a b", "Error in math expression: a two space limited variables/constants"},
    {"a != b", "Error in math expression: a two space limited variables/constants"},
    {"2 sin(1)", "Error in math expression: 2 no operand between a constant and function"},
    {"2(3)", "Error in math expression: Missing operand between constant/variable and ("},
    {"(a)(b)", "Error in math expression: Missing operand between )("},
    {"()", "Error in math expression: Empty brackets ()"},
    {"a+(", "Unbalanced brackets"},
    {"(a", "Unbalanced brackets"},
    {")a(", "Error in math expression: Missing operand between ) and constant/variable"},
    {"f(x) + f + 1",
     "Error in math expression: Syntax error: variable \"f\" seems also to be a function"},
    {"f (x)", "Error in math expression: f is an unknown function"},
    {"f(x) + f",
     "Error in math expression: +Syntax error: function or operand has too few arguments"},
    {"1+", "Error in math expression: +Syntax error: function or operand has too few arguments"},
    {"max(1)",
     "Error in math expression: maxSyntax error: function or operand has too few arguments"},
    {"max(,1)",
     "Error in math expression: maxSyntax error: function or operand has too few arguments"},
    {"a,b", "Error in math expression: Syntax error in expression a,b"},
    {"1,5", "Error in math expression: Syntax error in expression 1,5"},
    {"a)+(b", "Error in math expression: Syntax error in expression a)+(b"},
    {"1e400", "'1e400' is not a valid floating point value"},
    {"1e", "'1e' is not a valid floating point value"},
    {".", "'.' is not a valid floating point value"},
    {"$fffffffffffffffff", "'$fffffffffffffffff' is not a valid integer value"},
    {"'a' + 'b'", "+ is not a valid string operand"},
    // a registered function needs its argument list, and at most 10 argument groups
    {"rand + 1", "Error in math expression: function rand needs an argument list"},
    {"sin x", "Error in math expression: function sin needs an argument list"},
    {"max(1,2,3,4,5,6,7,8,9,10,11)", "Error in math expression: max has more than 10 arguments"},
    {"sin(1) cos(2)", "Error in math expression: Missing operator before function cos"},
};

// Each row becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Table, CompileError, ::testing::ValuesIn(MessageCases));

// With empty text AddExpression returns -1 and leaves no current chain, so both Evaluate and
// EvaluateCurrent yield NaN instead of throwing.
TEST(Parser, EmptyTextCompilesNothing) {
  TMATLABParser parser;
  EXPECT_EQ(parser.AddExpression(""), -1);
  EXPECT_EQ(parser.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(parser.Evaluate("")));
  EXPECT_TRUE(std::isnan(parser.EvaluateCurrent()));
}

// Text that is only a comment compiles to nothing and also clears the current chain:
// EvaluateCurrent gives NaN right after "1+1" had evaluated to 2.
TEST(Parser, TextThatTranslatesToNothingHasNoValue) {
  TMATLABParser parser;
  EXPECT_EQ(parser.Evaluate("1+1"), 2);
  EXPECT_TRUE(std::isnan(parser.Evaluate("% a comment")));
  EXPECT_TRUE(std::isnan(parser.EvaluateCurrent()));
}

// The cache is looked up without regard to letter case. "X+1" returns index 0, the chain of "x+1",
// so it reads x=1 and gives 2 rather than X+1=6, and Expression(0) keeps the first spelling.
// ClearExpressions empties the cache, so "Y*2" is compiled again at index 0.
TEST(Parser, CacheIgnoresLetterCase) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  double x = 1, X = 5;
  parser.DefineVariable("x", &x);
  parser.DefineVariable("X", &X);
  EXPECT_EQ(parser.AddExpression("x+1"), 0);
  EXPECT_EQ(parser.AddExpression("y*2"), 1);
  EXPECT_EQ(parser.AddExpression("X+1"), 0); // reuses the chain of x+1
  EXPECT_EQ(parser.EvaluateCurrent(), 2);
  EXPECT_EQ(parser.Expression(0), "x+1");
  EXPECT_EQ(parser.ExpressionCount(), 2);
  parser.ClearExpressions();
  EXPECT_EQ(parser.AddExpression("Y*2"), 0); // compiled anew
  EXPECT_EQ(parser.ExpressionCount(), 1);
}

// Undefined names are registered as generated words: variables when bare and functions when
// followed by brackets, while the built-ins sin, pi and t are not listed. The lists grow across
// AddExpression calls until ClearExpressions drops them. Each GetGeneratedVars call replaces the
// vector's contents, as the second call returns only "d".
TEST(Parser, GeneratedWordsAccumulateUntilCleared) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  parser.AddExpression("a+b");
  parser.AddExpression("sin(c)+d(2)+pi*t");
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gVariable);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  parser.GetGeneratedVars(names, gFunction);
  EXPECT_EQ(names, (std::vector<std::string>{"d"}));
  parser.GetGeneratedVars(names, gAll);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Once d is generated as a function, using it later without brackets is refused rather than
  // turning it into a variable.
  EXPECT_THROW(parser.AddExpression("d*2 + 1"), EParserException); // d stays a function
  parser.ClearExpressions();
  parser.GetGeneratedVars(names, gAll);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(parser.CurrentIndex(), -1);
}

// The names are kept although compiling fails. The failed text leaves no current chain, so
// EvaluateCurrent returns NaN.
TEST(Parser, FailedCompileKeepsRegisteredNames) {
  TMATLABParser parser;
  EXPECT_THROW(parser.AddExpression("p q"), EParserException);
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gVariable);
  EXPECT_EQ(names, (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(parser.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(parser.EvaluateCurrent()));
}

// ExpressionSize matches the number of operators in the chain: a lone variable gives 0, and
// a*(b+c) gives 2 for its + and *. Index -1 is treated as an empty chain, giving size 0 and value
// NaN.
TEST(Parser, ChainSizes) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  double a = 2, b = 3, c = 4;
  parser.DefineVariable("a", &a);
  parser.DefineVariable("b", &b);
  parser.DefineVariable("c", &c);
  EXPECT_EQ(parser.ExpressionSize(parser.AddExpression("a")), 0);
  EXPECT_EQ(parser.AsFloat(0), 2);
  const int i = parser.AddExpression("a*(b+c)");
  EXPECT_EQ(parser.ExpressionSize(i), 2);
  EXPECT_EQ(parser.AsFloat(i), 14);
  b = 10;
  // With a=2, b=10 and c=4 the chain gives 2*(10+4)=28, because b is read through the pointer
  // given to DefineVariable on each evaluation.
  EXPECT_EQ(parser.AsFloat(i), 28); // variables are read at every evaluation
  EXPECT_EQ(parser.ExpressionSize(-1), 0);
  EXPECT_TRUE(std::isnan(parser.AsFloat(-1)));
}

// Folding is on by default, as the ASSERT checks. It replaces constant parts: 2+3 becomes 5 and
// sqrt(16) becomes 4, leaving the two multiplications. That gives size 2 and value 2*5*4=40.
TEST(Parser, FoldingReducesConstantSubtrees) {
  TMATLABParser parser;
  double x = 2;
  parser.DefineVariable("x", &x);
  ASSERT_TRUE(parser.Optimize());
  const int i = parser.AddExpression("x*(2+3)*sqrt(16)");
  EXPECT_EQ(parser.ExpressionSize(i), 2);
  EXPECT_EQ(parser.AsFloat(i), 40);
  // The folded constant still formats as a Boolean.
  EXPECT_EQ(parser.AsString(parser.AddExpression("1<2")), "True"); // a folded Boolean
  // words without routine are left for evaluation to report
  EXPECT_NO_THROW(parser.AddExpression("lag(1, 2) + 1"));
  // The error about lag appears only when EvaluateCurrent runs the chain.
  EXPECT_THROW(parser.EvaluateCurrent(), EParserException);
  // Folding evaluates 1/0 inside AddExpression, so the math error surfaces while compiling, with
  // the message evaluation gives.
  try {
    parser.AddExpression("x + 1/0");
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Error in math expression: Floating point division by zero");
  }
}

struct TFormatCase {
  const char* Expression;
  const char* AsString;
};

// Pairs a format case with the dialect routines handed to the parser's constructor.
struct TDialectFormatCase {
  TFormatCase Case;
  TDialectRoutines Routines;
};

class AsStringForm : public ::testing::TestWithParam<TDialectFormatCase> {};

// Folding is off, so AsString formats the evaluated chain rather than a folded constant.
TEST_P(AsStringForm, Formats) {
  const auto& [c, routines] = GetParam();
  TMATLABParser parser(routines);
  parser.SetOptimize(false);
  EXPECT_EQ(parser.AsString(parser.AddExpression(c.Expression)), c.AsString) << c.Expression;
}

// "3&7" gives 3 in the base dialect, where & is bitwise (011 & 111 = 011), but True in the MATLAB
// dialect, where it is logical. NAN>1 holds only in the base dialect. Numbers print with ten
// significant digits, so 1/3 gives 0.3333333333 and 2^40 gives 1.099511628e+12.
INSTANTIATE_TEST_SUITE_P(Table, AsStringForm,
                         ::testing::Values(TDialectFormatCase{{"1<2", "True"}, drMATLAB},
                                           TDialectFormatCase{{"1>2", "False"}, drMATLAB},
                                           TDialectFormatCase{{"3&7", "3"}, drBase},
                                           TDialectFormatCase{{"3&7", "True"}, drMATLAB},
                                           TDialectFormatCase{{"NAN>1", "True"}, drBase},
                                           TDialectFormatCase{{"NAN>1", "False"}, drMATLAB},
                                           TDialectFormatCase{{"isnan(1)", "False"}, drMATLAB},
                                           TDialectFormatCase{{"1/3", "0.3333333333"}, drMATLAB},
                                           TDialectFormatCase{{"2^40", "1.099511628e+12"},
                                                              drMATLAB},
                                           TDialectFormatCase{{"1", "1"}, drMATLAB},
                                           TDialectFormatCase{{"NAN", "NAN"}, drMATLAB},
                                           TDialectFormatCase{{"-0.5", "-0.5"}, drMATLAB}));

// AsBoolean accepts only chains with a Boolean result. "1+1" is a number and raises "Expression is
// not boolean". AsHexadecimal writes "$" and lowercase digits, and 2.5 gives "$2".
TEST(Parser, BooleanAndHexadecimalForms) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  EXPECT_TRUE(parser.AsBoolean(parser.AddExpression("2>1")));
  EXPECT_FALSE(parser.AsBoolean(parser.AddExpression("NAN+1>1 & 0")));
  try {
    parser.AsBoolean(parser.AddExpression("1+1"));
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Error in math expression: Expression is not boolean");
  }
  EXPECT_EQ(parser.AsHexadecimal(parser.AddExpression("255")), "$ff");
  EXPECT_EQ(parser.AsHexadecimal(parser.AddExpression("2.5")), "$2");
}

// GetFunctionNames appends to the vector rather than clearing it. It lists functions with
// placeholders showing their argument count, "max(,)" for two and "iif(,,)" for three, and
// constants bare; the operator + is not listed. GetFunctionDescription accepts a call form such as
// "max(a,b)" and matches case-sensitively, giving "" for "Sqrt".
TEST(Parser, FunctionNamesAndDescriptions) {
  TMATLABParser parser;
  std::vector<TNamedWord> names{{"kept", nullptr}};
  parser.GetFunctionNames(names);
  // Finds the first entry with the name and reports whether it carries a word, so the preset
  // "kept" entry with nullptr counts as absent.
  auto has = [&](const std::string& n) {
    for (const TNamedWord& w : names)
      if (w.Name == n)
        return w.Word != nullptr;
    return false;
  };
  EXPECT_EQ(names.front().Name, "kept"); // appended, not cleared
  for (const char* n : {"max(,)", "sin()", "iif(,,)", "pi", "[]", "t", "NAN"})
    EXPECT_TRUE(has(n)) << n;
  EXPECT_FALSE(has("+"));
  EXPECT_EQ(parser.GetFunctionDescription("max(a,b)"), "the maximum of both arguments");
  EXPECT_EQ(parser.GetFunctionDescription("sqrt"), "the square root of a number");
  EXPECT_EQ(parser.GetFunctionDescription("Sqrt"), "");
}

// The two separators never coincide. Setting the decimal separator to ',' moves the argument
// separator to ';', so "max(1,5;2)" reads 1,5 as 1.5 and gives 2. Setting the argument separator
// back to ',' moves the decimal one back to '.'. The separator is not a registered word.
TEST(Parser, SeparatorsNeverCoincide) {
  TMATLABParser parser;
  EXPECT_EQ(parser.ArgSeparator(), ',');
  EXPECT_EQ(parser.DecimSeparator(), '.');
  parser.SetDecimSeparator(',');
  EXPECT_EQ(parser.ArgSeparator(), ';');
  EXPECT_EQ(parser.Evaluate("max(1,5;2)"), 2);
  parser.SetArgSeparator(',');
  EXPECT_EQ(parser.DecimSeparator(), '.');
  EXPECT_EQ(parser.Evaluate("max(1.5,2)"), 2);
  std::vector<TNamedWord> names;
  parser.GetFunctionNames(names);
  EXPECT_EQ(parser.FindWord(";"), nullptr);
}

// k is used before it exists, so the chain's value is NaN. Defining k puts it into the compiled
// chain, giving 5*2+5=15, and removes it from the generated list. A second definition redirects
// the chain to k2, giving 1*2+1=3.
TEST(Parser, RedefiningAVariableUpdatesCompiledExpressions) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  const int i = parser.AddExpression("k*2 + k");
  EXPECT_TRUE(std::isnan(parser.AsFloat(i)));
  double k = 5;
  parser.DefineVariable("k", &k);
  EXPECT_EQ(parser.AsFloat(i), 15);
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gAll);
  EXPECT_TRUE(names.empty());
  double k2 = 1;
  parser.DefineVariable("k", &k2);
  EXPECT_EQ(parser.AsFloat(i), 3);
}

// Naming a variable "sin" fails because the operand counts differ: sin takes one, a variable none.
// The error is a std::runtime_error that is not an EParserException, and sin keeps working
// afterwards.
TEST(Parser, ReplacementMustKeepTheOperandCount) {
  TMATLABParser parser;
  double v = 1;
  try {
    parser.DefineVariable("sin", &v);
    FAIL();
  } catch (const EParserException&) {
    FAIL() << "a plain error is expected";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Error in math expression: Cannot replace variable/function NFuntionArg doesn't "
              "match");
  }
  EXPECT_EQ(parser.Evaluate("sin(0)"), 0);
}

// s is read through its pointer, so the same chain gives True and then False after s changes. The
// string function compares two texts and returns a double, so same(s,'x')+1 gives 1+1=2.
// Redefining s points the compiled words at other, whose unquoted "abc" still equals 'abc'. Adding
// a string to a number is refused.
TEST(Parser, StringVariablesAndFunctions) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  std::string s = "'abc'";
  parser.DefineStringVariable("s", &s);
  parser.DefineStringFunction(
      "same", "same text",
      [](const std::string& a, const std::string& b) -> double { return a == b; });
  const int i = parser.AddExpression("s = 'abc'");
  EXPECT_EQ(parser.AsString(i), "True");
  s = "x";
  EXPECT_EQ(parser.AsString(i), "False");
  const int j = parser.AddExpression("same(s, 'x') + 1");
  EXPECT_EQ(parser.AsFloat(j), 2);
  std::string other = "abc";
  parser.DefineStringVariable("s", &other); // compiled string words follow the new variable
  EXPECT_EQ(parser.AsString(i), "True");
  EXPECT_THROW(parser.Evaluate("s + 1"), EParserException);
}

// The routine reads its argument through Args and writes Res, so twice(4)+1=9. ReplaceFunction
// swaps the routine inside the compiled chain, giving 3*4+1=13. Replacing with nullptr removes the
// word, which is refused while compiled expressions remain and accepted after ClearExpressions.
TEST(Parser, UserFunctionsAndReplacement) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  parser.DefineFunction(
      "twice", "doubles", [](PExpressionRec r) { r->Res = 2 * *r->Args[0]; }, 1);
  const int i = parser.AddExpression("twice(4) + 1");
  EXPECT_EQ(parser.AsFloat(i), 9);
  parser.ReplaceFunction(
      "twice", std::make_unique<TFunction>(
                   "twice", "triples", [](PExpressionRec r) { r->Res = 3 * *r->Args[0]; }, 1));
  EXPECT_EQ(parser.AsFloat(i), 13);
  EXPECT_THROW(parser.ReplaceFunction("twice", nullptr), EParserException);
  parser.ClearExpressions();
  parser.ReplaceFunction("twice", nullptr);
  EXPECT_EQ(parser.FindWord("twice"), nullptr);
}

// lag compiles with its argument list, and its error, naming the word, appears only when the chain
// is evaluated. The three later texts throw through Evaluate.
TEST(Parser, WordsWithoutRoutineFailOnlyWhenEvaluated) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  const int i = parser.AddExpression("lag(x,1)");
  try {
    parser.AsFloat(i);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Error in math expression: \"lag\" cannot be evaluated");
  }
  EXPECT_THROW(parser.Evaluate("if(x>1)"), EParserException); // an unknown function
  EXPECT_THROW(parser.Evaluate("[]+1"), EParserException);
  EXPECT_THROW(parser.Evaluate("'abc' * 2"), EParserException);
}

} // namespace
