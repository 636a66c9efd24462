// Long texts of shapes that invite work growing with the square of their length end in their
// value or message.
#include "expr/matlab_parser.h"
#include "expr/matrix_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The reserve sizes the buffer once, so building texts of hundreds of thousands of characters
// stays linear.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * n);
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

// For example, Nested("1", 2) gives "((1))".
std::string Nested(const std::string& inner, int depth) {
  return Repeat("(", depth) + inner + Repeat(")", depth);
}

// The expected outcome for the three flat shapes below, which the parser refuses with this message
// instead of giving a value.
const std::string TooDeep = "Error in math expression: Expression is nested too deeply";

struct TLongCase {
  const char* Shape;
  std::string Text;
  std::string Outcome; // the value as text, or the message
};

std::vector<TLongCase> LongCases() {
  // With x at 2.5, the bracketed sum gives 3.5 and max(x,1) gives 2.5, so deep brackets alone are
  // accepted; the long runs of signs, comparisons and references end in the message.
  return {
      {"brackets around a number", Nested("1", 100000), "1"},
      {"bracketed term of a sum", Nested("x", 100000) + "+1", "3.5"},
      {"brackets in an argument", "max(" + Nested("x", 100000) + ",1)", "2.5"},
      {"sign runs", "1" + Repeat("+--1", 50000), TooDeep},
      {"string comparisons", Repeat("'a'='b'|", 50000) + "0", TooDeep},
      {"global references", Repeat("g_toval.p+", 50000) + "x", TooDeep},
  };
}

class LongText : public ::testing::TestWithParam<TLongCase> {};

TEST_P(LongText, EndsInItsValueOrMessage) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  double x = 2.5;
  parser.DefineVariable("x", &x);
  std::string outcome;
  try {
    outcome = parser.AsString(parser.AddExpression(GetParam().Text));
  } catch (const EParserException& e) {
    outcome = e.what();
  }
  EXPECT_EQ(outcome, GetParam().Outcome) << GetParam().Shape;
}

INSTANTIATE_TEST_SUITE_P(Table, LongText, ::testing::ValuesIn(LongCases()));

TEST(LongText, TranslationKeepsItsRules) {
  // Each g_toval reference, with its selectors, becomes 1, and the .flow and .outflow suffixes are
  // dropped; a trailing run of " ;" leaves only x.
  EXPECT_EQ(TranslateMATLAB(Repeat("g_toval.p(1)+", 50000) + "x"), Repeat("1+", 50000) + "x");
  EXPECT_EQ(TranslateMATLAB(Repeat("a.flow*", 50000) + "b.outflow"), Repeat("a*", 50000) + "b");
  EXPECT_EQ(TranslateMATLAB("x" + Repeat(" ;", 100000)), "x");
}

TEST(LongText, EveryUnknownNameIsListedOnce) {
  std::string text = "n0";
  for (int i = 1; i < 30000; ++i)
    text += "+n" + std::to_string(i);
  TMATLABParser parser;
  // The repeated n7 and n0 and the call f(n0) check that the variable list still holds each of the
  // 30000 names once, with f filed only as a function.
  parser.AddExpressionNoCheck(text + "+n7+f(n0)");
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, gVariable);
  ASSERT_EQ(names.size(), 30000u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "n0");
  parser.GetGeneratedVars(names, gFunction);
  EXPECT_EQ(names, (std::vector<std::string>{"f"}));
}

TEST(LongText, MatrixLiteralOfManyElements) {
  std::string literal = "[";
  for (int i = 0; i < 30000; ++i)
    literal += std::to_string(i) + " ";
  TMatrixCommand m;
  // This is one row of 30000 space-separated numbers, whose last element is 29999.
  const TDynArray table = m.ParseMATLAB(literal + "]", false);
  EXPECT_EQ(m.LastError(), "");
  ASSERT_EQ(table.size(), 1u);
  ASSERT_EQ(table[0].size(), 30000u);
  EXPECT_EQ(table[0][29999], 29999);
}

} // namespace
