// Nasty texts end in a value or in EParserException, never in a crash, hang or leak.
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds long inputs by appending s n times; n of 0 or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

// The inputs include embedded NUL bytes, control and non-ASCII bytes, unclosed quotes and
// brackets, lone operators and separators, and texts thousands of pieces long or nested a thousand
// levels deep.
std::vector<std::string> NastyTexts() {
  return {"",
          std::string("\0", 1),
          std::string("1+\0 2", 5),
          "\x01\x02\x7f",
          "\t\r\n",
          "'",
          "'''",
          "'abc",
          "$",
          "$$",
          "$g",
          "[",
          "]",
          "[]",
          "[](1)",
          "!",
          "!=",
          ":",
          "::=",
          ".",
          "..",
          ".*",
          "^",
          "^^",
          "+",
          "-",
          "~",
          "~~~~x",
          "notx not",
          ",",
          ",,,",
          "(,)",
          "max(,)",
          "iif(1,,)",
          "))((",
          "a)+(b",
          "max(1))+((2",
          "1e",
          "1e+",
          "1.e5",
          "0x1f",
          "\xc3\xa9 + 1",
          "sin(",
          "sin()",
          "sin)(",
          "f(x)(y)",
          "x(1)(2)",
          "rand",
          "defpermanent(x)",
          "[]+1",
          "'a' 'b'",
          "'a' in 'b'",
          "max('a', 'b')",
          "1+" + Repeat("-", 5000) + "1",
          Repeat("(", 1000) + "x" + Repeat(")", 1000),
          Repeat("(", 1000) + "x",
          Repeat("sin(", 1000) + "x" + Repeat(")", 1000),
          Repeat("-(", 1000) + "1" + Repeat(")", 1000),
          Repeat("1+", 5000) + "1",
          Repeat("x*", 5000) + "x",
          Repeat("~", 3000) + "1",
          Repeat("2^", 3000) + "2",
          "max(" + Repeat("1,", 5000) + "1)",
          Repeat("a", 10000),
          Repeat("'", 10001),
          Repeat("g_toval", 2000)};
}

class Robustness : public ::testing::TestWithParam<std::string> {};

// Each text runs with folding off and then on, through compiling, evaluating and formatting, then
// AddExpressionNoCheck and TranslateMATLAB. Only EParserException is caught around the parser
// calls and nothing around TranslateMATLAB, so any other exception fails the case.
TEST_P(Robustness, EndsInValueOrParserError) {
  for (bool optimize : {false, true}) {
    TMATLABParser parser;
    parser.SetOptimize(optimize);
    double x = 0.5;
    parser.DefineVariable("x", &x);
    try {
      const int i = parser.AddExpression(GetParam());
      parser.EvaluateCurrent();
      // AsString runs only when a chain exists, since -1 means nothing was compiled.
      if (i >= 0)
        (void)parser.AsString(i);
    } catch (const EParserException&) {
    }
    try {
      parser.AddExpressionNoCheck(GetParam());
    } catch (const EParserException&) {
    }
    (void)TranslateMATLAB(GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Robustness, ::testing::ValuesIn(NastyTexts()));

// A thousand nested function calls give the named nesting error. A thousand plain brackets and a
// run of 4999 additions still evaluate, to 2 and 5000.
TEST(Robustness, TooDeepNestingIsAClearError) {
  TMATLABParser parser;
  try {
    parser.AddExpression(Repeat("sin(", 1000) + "1" + Repeat(")", 1000));
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Error in math expression: Expression is nested too deeply");
  }
  EXPECT_EQ(parser.Evaluate(Repeat("(", 1000) + "2" + Repeat(")", 1000)), 2);
  EXPECT_EQ(parser.Evaluate(Repeat("1+", 4999) + "1"), 5000);
}

} // namespace
