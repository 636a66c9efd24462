/*
 * Tests the word classes directly, without a parser where possible, and then the vocabulary a
 * TMATLABParser registers. The direct tests cover quote handling in string constants and
 * variables, string comparison operators, argument count limits, and which words count as
 * variables. The parameterized tables then look words up by name in a fresh parser and check
 * arity, binding strength, operator flag, result type, whether the value varies, and description,
 * with a separate table comparing binding between the two dialects.
 */
#include "expr/expr_word.h"
#include "expr/matlab_parser.h"
#include "expr/routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Name keeps the quotes and AsString strips one enclosing pair. A lone "'" or an unclosed "'open"
// has no closing quote, so it is returned unchanged.
TEST(Words, StringConstantKeepsQuotesInNameOnly) {
  TStringConstant word("'abc'");
  EXPECT_EQ(word.Name(), "'abc'");
  EXPECT_EQ(word.AsString(), "abc");
  EXPECT_EQ(word.VarType(), vtString);
  EXPECT_EQ(TStringConstant("'").AsString(), "'");
  EXPECT_EQ(TStringConstant("'open").AsString(), "'open");
}

// The variable reads its text through the pointer on every call and strips quotes only when both
// ends carry one, so "plain'" stays as it is.
TEST(Words, StringVariableDropsEnclosingQuotes) {
  std::string text = "'quoted'";
  TStringVariable word("s", &text);
  EXPECT_EQ(word.AsString(), "quoted");
  text = "plain'";
  EXPECT_EQ(word.AsString(), "plain'");
  EXPECT_TRUE(word.CanVary());
}

struct TStringOperCase {
  const char* Oper;
  const char* Left;
  const char* Right;
  double Expected;
};

class StringOper : public ::testing::TestWithParam<TStringOperCase> {};

// The comparison of two string constants yields 1 or 0 and is typed Boolean.
TEST_P(StringOper, Compares) {
  const TStringOperCase& c = GetParam();
  TStringConstant left(c.Left), right(c.Right);
  TLogicalStringOper oper(c.Oper, &left, &right);
  EXPECT_EQ(oper.Evaluate(), c.Expected) << c.Left << ' ' << c.Oper << ' ' << c.Right;
  EXPECT_EQ(oper.VarType(), vtBoolean);
}

// "in" tests membership in a comma-separated list without trimming spaces, so 'x' is not in 'a,
// x', whose second item is " x". The empty text is in 'a,' through its empty last item. 'B' < 'a'
// holds because comparison follows character codes, where capitals sort first.
INSTANTIATE_TEST_SUITE_P(
    Table, StringOper,
    ::testing::Values(TStringOperCase{"in", "'x'", "'a,x,b'", 1},
                      TStringOperCase{"in", "'x'", "'a, x'", 0},
                      TStringOperCase{"in", "'b'", "'a,x,b'", 1},
                      TStringOperCase{"in", "''", "'a,'", 1}, TStringOperCase{"=", "'a'", "'a'", 1},
                      TStringOperCase{"<>", "'a'", "'a'", 0}, TStringOperCase{">", "'b'", "'a'", 1},
                      TStringOperCase{"<", "'B'", "'a'", 1}, TStringOperCase{">=", "'a'", "'a'", 1},
                      TStringOperCase{"<=", "'b'", "'a'", 0}));

// Only the comparison operators are accepted, and + throws while constructing.
TEST(Words, UnknownStringOperatorIsRefused) {
  TStringConstant a("'a'");
  try {
    TLogicalStringOper oper("+", &a, &a);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "+ is not a valid string operand");
  }
}

// A function accepts at most 10 arguments, both at construction and through SetNFunctionArg. A
// constant refuses any argument count with a std::runtime_error that carries no parser prefix.
TEST(Words, FunctionArgumentLimits) {
  EXPECT_THROW(TFunction("f", "", nullptr, 11), EParserException);
  TFunction f("f", "", nullptr, 10);
  EXPECT_THROW(f.SetNFunctionArg(11), EParserException);
  f.SetNFunctionArg(2);
  EXPECT_EQ(f.NFunctionArg(), 2);
  auto constant = TDoubleConstant::CreateAsDouble("c", 1);
  try {
    constant->SetNFunctionArg(1);
    FAIL();
  } catch (const EParserException&) {
    FAIL() << "a plain error is expected";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot set function args of constant");
  }
}

// Variables, generated variables and constants all report isVariable, and functions do not. A
// constant built from an empty value text holds NaN, while a value text that is not a number, such
// as "1x", throws.
TEST(Words, VariablesAreTheWordsThatReadTheirValue) {
  double v = 1;
  EXPECT_TRUE(TDoubleVariable("v", &v).isVariable());
  EXPECT_TRUE(TGeneratedVariable("g").isVariable());
  EXPECT_TRUE(TDoubleConstant("1", "1").isVariable());
  EXPECT_FALSE(TFunction("plus", "", FuncIdentity, 1).isVariable());
  EXPECT_TRUE(std::isnan(*TDoubleConstant("e", "").AsPointer()));
  EXPECT_THROW(TDoubleConstant("1x", "1x"), EParserException);
}

// Name, operand count, precedence and class of a sample of the vocabulary.
struct TVocabularyCase {
  const char* Name;
  int NArgs;
  // Binding strength, where a lower number binds tighter: ^ at 20 applies before * at 30.
  int Prec;
  bool IsOper;
  TVarType Type;
  // True for words whose value changes between evaluations, such as rand, which folding leaves in
  // place.
  bool CanVary;
  const char* Description;
};

class Vocabulary : public ::testing::TestWithParam<TVocabularyCase> {};

// Uses the default dialect. "-@" is the one-operand sign, and "-" is the two-operand minus.
TEST_P(Vocabulary, IsRegistered) {
  const TVocabularyCase& c = GetParam();
  TMATLABParser parser;
  const TExprWord* w = parser.FindWord(c.Name);
  ASSERT_NE(w, nullptr) << c.Name;
  EXPECT_EQ(w->NFunctionArg(), c.NArgs) << c.Name;
  EXPECT_EQ(w->OperPrec(), c.Prec) << c.Name;
  EXPECT_EQ(w->IsOper(), c.IsOper) << c.Name;
  EXPECT_EQ(w->VarType(), c.Type) << c.Name;
  EXPECT_EQ(w->CanVary(), c.CanVary) << c.Name;
  EXPECT_EQ(w->Description(), c.Description) << c.Name;
}

// The default precedences seen here, -@ and ~ at 25 and || at 90, match the MATLAB column of the
// binding table. Descriptions are compared verbatim.
INSTANTIATE_TEST_SUITE_P(
    Table, Vocabulary,
    ::testing::Values(
        TVocabularyCase{"pi", 0, 0, false, vtDouble, false, "pi = 3.1415926535897932385"},
        TVocabularyCase{"NAN", 0, 0, false, vtDouble, false,
                        "Not a number, mathematical error in result"},
        TVocabularyCase{"t", 0, 0, false, vtDouble, false, "time in differential equation"},
        TVocabularyCase{"-@", 1, 25, true, vtDouble, false, ""},
        TVocabularyCase{"^@", 2, 20, true, vtDouble, false, ""},
        TVocabularyCase{".*", 2, 30, true, vtDouble, false, ""},
        TVocabularyCase{"-", 2, 40, true, vtDouble, false, ""},
        TVocabularyCase{"==", 2, 50, true, vtBoolean, false, ""},
        TVocabularyCase{"~", 1, 25, true, vtBoolean, false, ""},
        TVocabularyCase{"||", 2, 90, true, vtBoolean, false, ""},
        TVocabularyCase{"isnan", 1, 0, false, vtBoolean, false, "Is Not a Number (has error)?"},
        TVocabularyCase{"iif", 3, 0, false, vtDouble, false,
                        "iif(x,y,z) = if x=True(or 1) then y else z"},
        TVocabularyCase{"rand", 1, 0, false, vtDouble, true, "random number between 0-1"},
        TVocabularyCase{"dwiener", 1, 0, false, vtDouble, true,
                        "Wiener noise term in differential equation"},
        TVocabularyCase{"drawuniform", 3, 0, false, vtDouble, true,
                        "Draw from a uniform distribution"},
        TVocabularyCase{"cosh", 1, 0, false, vtDouble, false, "hyperbolic sine of an angle in rad"},
        TVocabularyCase{"solver", 1, 0, false, vtDouble, false,
                        "Get information about the solver (e.g. solver('step')"},
        TVocabularyCase{"[]", 0, 0, false, vtDouble, false, "Empty variable"},
        TVocabularyCase{"nestedmatrix", 4, 0, false, vtDouble, false, "Creates nested matrix"},
        TVocabularyCase{"log2", 1, 0, false, vtDouble, false,
                        "Base 2 logarithm and dissect floating point number"}));

struct TBindingCase {
  const char* Name;
  int MATLAB;
  int Base;
};

// MATLAB's order from tight to loose: powers; unary signs and "~"; products; sums;
// comparisons; "&"; "|"; "&&"; "||". The base dialect binds signs tighter than powers, "~"
// looser than comparisons, and the four logical operators on one level.
class Binding : public ::testing::TestWithParam<TBindingCase> {};

// Builds one parser per dialect for each row and compares the same word's binding strength in
// both.
TEST_P(Binding, FollowsTheDialect) {
  const TBindingCase& c = GetParam();
  EXPECT_EQ(TMATLABParser(drMATLAB).FindWord(c.Name)->OperPrec(), c.MATLAB) << c.Name;
  EXPECT_EQ(TMATLABParser(drBase).FindWord(c.Name)->OperPrec(), c.Base) << c.Name;
}

// In the base dialect -@ at 10 binds tighter than ^ at 20, so -2^2 = (-2)^2 = 4. In the MATLAB
// dialect ^ at 20 binds first, giving -4.
INSTANTIATE_TEST_SUITE_P(Table, Binding,
                         ::testing::Values(TBindingCase{"^", 20, 20}, TBindingCase{".^", 20, 20},
                                           TBindingCase{"^@", 20, 20}, TBindingCase{"-@", 25, 10},
                                           TBindingCase{"+@", 25, 10}, TBindingCase{"~", 25, 60},
                                           TBindingCase{"*", 30, 30}, TBindingCase{"./", 30, 30},
                                           TBindingCase{"+", 40, 40}, TBindingCase{"-", 40, 40},
                                           TBindingCase{"<", 50, 50}, TBindingCase{"~=", 50, 50},
                                           TBindingCase{"=", 50, 50}, TBindingCase{"&", 60, 70},
                                           TBindingCase{"|", 70, 70}, TBindingCase{"&&", 80, 70},
                                           TBindingCase{"||", 90, 70}));

// Lookups are case-sensitive: "nan" and "Pi" are not found although NAN and pi are. The default
// vocabulary holds exactly 102 words, so adding or removing a built-in changes this count. The
// value of pi is read through AsPointer.
TEST(Vocabulary, NamesAreCaseSensitive) {
  TMATLABParser parser;
  EXPECT_EQ(parser.FindWord("nan"), nullptr);
  EXPECT_EQ(parser.FindWord("Pi"), nullptr);
  EXPECT_EQ(parser.Words().Count(), 102);
  double pi = *parser.FindWord("pi")->AsPointer();
  EXPECT_EQ(pi, 3.14159265358979323846);
}

} // namespace
