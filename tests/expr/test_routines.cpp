// The values of the built-in words, evaluated through the dialect with and without folding.
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One value case: the expression and its expected result, where NaN means the result must be NaN.
struct TValueCase {
  const char* Expression;
  double Expected;
};

using TDialectCase = std::tuple<TValueCase, bool, TDialectRoutines>;

class RoutineValue : public ::testing::TestWithParam<TDialectCase> {};

// Each case runs in one dialect with folding on or off, and x is 3. NaN results are checked with
// isnan because NaN never compares equal to itself.
TEST_P(RoutineValue, Evaluates) {
  const auto& [c, optimize, routines] = GetParam();
  TMATLABParser parser(routines);
  parser.SetOptimize(optimize);
  double x = 3;
  parser.DefineVariable("x", &x);
  const double value = parser.Evaluate(c.Expression);
  if (std::isnan(c.Expected))
    EXPECT_TRUE(std::isnan(value)) << c.Expression;
  else
    EXPECT_DOUBLE_EQ(value, c.Expected) << c.Expression;
}

// Marks the cases whose expected result is NaN.
const double NaN = std::nan("");

// The same in both dialects.
const TValueCase SharedCases[] = {
    {"NAN ~= 1", 1},
    {"isnan(NAN)", 1},
    {"isnan(1)", 0},
    {"NAN + 1", NaN},
    {"sqrt(NAN)", NaN},
    {"3 & 1", 1},
    {"~0", 1},
    {"~1", 0},
    {"iif(0.6, 1, 2)", 1},
    {"round(3.5)", 4},
    {"fix(-2.7)", -2},
    {"floor(-2.5)", -3},
    {"ceil(-2.5)", -2},
    {"floor(3e10)", 3e10},
    {"div(7, 2)", 3},
    {"div(-7, 2)", -3},
    {"factorial(0)", 1},
    {"factorial(20)", 2432902008176640000.0},
    {"max(1, 2)", 2},
    {"max(NAN, 1)", 1},
    {"min(1, 2)", 1},
    {"sign(-4)", -1},
    {"sign(0)", 0},
    {"2^10", 1024},
    {"2^-1", 0.5},
    {"x^2", 9},
    {"x^2.0", 9},
    {"x^(2)", 9},
    {"4^0.5", 2},
    {"0^0.5", 0},
    {"2^3^2", 64},
    // whole exponents beyond 32 bits keep their full size
    {"0.5^4294967295", 0},
    {"1^4294967296", 1},
    {"(-1)^4294967297", -1},
    {"0^4294967296", 0},
    {"1^1e20", 1},
    {"0.5.^4294967295", 0},
    {"--x", 3},
    {"-+-x", 3},
    {"1--x", 4},
    {"10-4-3", 3},
    {"1+2*3", 7},
    {"(1+2)*3", 9},
    {"1 >= 1", 1},
    {"1 <= 1 - 1e-40", 1},
    {"1 == 1", 1},
    {"1 ~= 1", 0},
    {"1 = 2", 0},
    {"~1 == 1", 0},
    {"zeros(5)", 5},
    {"spalloc(4, 5, 6)", 4},
    {"atan2(1, -1)", 3 * std::atan(1.0)},
    {"log10(1000)", 3},
    {"log2(8)", 3},
    {"ln(1)", 0},
    {"log(exp(2))", 2},
    {"abs(-3)", 3},
    {"cosh(0)", 1},
    {"pi", 3.14159265358979323846},
    {"t", 0},
    {"$ff", 255},
    {"1.5", 1.5},
    {"'abc' = 'abc'", 1},
    {"'abc' < 'abd'", 1},
    {"'B' > 'a'", 0},
    {"'a' <= 'a'", 1},
};

// The toolbox parser's own routines: bitwise logic on rounded values, comparisons that hold on
// NaN, operands rounded, whole literal exponents.
const TValueCase BaseCases[] = {
    {"NAN = NAN", 1},
    {"NAN > 1", 1},
    {"1 < NAN", 1},
    {"2 & 1", 0},
    {"2 | 1", 3},
    {"6 && 3", 2},
    {"~2", 3},
    {"iif(256, 1, 2)", 2},
    {"round(2.5)", 2},
    {"round(-2.5)", -2},
    {"mod(-7, 2)", -1},
    {"mod(7, -2)", 1},
    {"factorial(-3)", 1},
    {"factorial(4.6)", 120},
    {"min(1, NAN)", NaN},
    {"x^2e-1", 1},
    {"-2^2", 4},
};

// What MATLAB computes.
const TValueCase MATLABCases[] = {
    {"NAN = NAN", 0},
    {"NAN == NAN", 0},
    {"NAN > 1", 0},
    {"1 < NAN", 0},
    {"NAN ~= NAN", 1},
    {"0 <= -1e-31", 0},
    {"0 == 1e-40", 0},
    {"2 & 1", 1},
    {"0.5 & 1", 1},
    {"2 | 1", 1},
    {"5 | 2", 1},
    {"0 | 0", 0},
    {"6 && 3", 1},
    {"0 || 0.1", 1},
    {"1e300 & 1", 1},
    {"~2", 0},
    {"~(-1)", 0},
    {"~0.4", 0},
    {"~0+1", 2},
    {"~-x", 0},
    {"-~0", -1},
    {"~x == 0", 1},
    {"1|0&0", 1},
    {"1||0&&0", 1},
    {"0&0|1", 1},
    {"1|0&&0", 0},
    {"iif(256, 1, 2)", 1},
    {"iif(0.4, 1, 2)", 1},
    {"iif(-1, 1, 2)", 1},
    {"iif(0, 1, 2)", 2},
    {"round(2.5)", 3},
    {"round(-2.5)", -3},
    {"round(-0.5)", -1},
    {"rem(-7.6, 3)", -1.6},
    {"rem(5, -3)", 2},
    {"rem(5, 0)", NaN},
    {"mod(-7.6, 3)", 1.4},
    {"mod(-1, 3)", 2},
    {"mod(-7, 2)", 1},
    {"mod(7, -2)", -1},
    {"mod(5, 0)", 5},
    {"mod(0.3, 0.1)", 0},
    {"mod(1, 0.2)", 0},
    {"max(3, NAN)", 3},
    {"min(1, NAN)", 1},
    {"min(NAN, NAN)", NaN},
    {"1^NAN", 1},
    {"NAN^0", 1},
    {"x^2e-1", 1.2457309396155174},
    {"div(7.6, 2)", 3},
    {"div(-7.6, 2.5)", -3},
    {"factorial(5)", 120},
    // signs bind more loosely than powers and more tightly than products
    {"-2^2", -4},
    {"-x^2", -9},
    {"-x^-1*3", -1},
    {"2*-x^2", -18},
    {"2^-x^2", 0.015625},
    {"-x*2", -6},
    {"-x+1", -2},
    {"1 - -x^2", 10},
};

// Each shared case runs in both dialects with folding off and on, four runs per row. "2^3^2" gives
// 64, so powers group from the left as (2^3)^2. Exponents beyond 32 bits keep their parity:
// (-1)^4294967297 gives -1. "max(NAN, 1)" ignores the NaN and gives 1.
INSTANTIATE_TEST_SUITE_P(Shared, RoutineValue,
                         ::testing::Combine(::testing::ValuesIn(SharedCases), ::testing::Bool(),
                                            ::testing::Values(drMATLAB, drBase)));
// In the base dialect & and | work bitwise: 2&1 = 10&01 = 0 and 2|1 = 11 = 3. A sign binds tighter
// than a power, so -2^2 = (-2)^2 = 4. mod takes the dividend's sign, so mod(-7,2) = -1. "x^2e-1"
// gives 1, as when the exponent 0.2 is taken as 0 and 3^0 = 1.
INSTANTIATE_TEST_SUITE_P(Base, RoutineValue,
                         ::testing::Combine(::testing::ValuesIn(BaseCases), ::testing::Bool(),
                                            ::testing::Values(drBase)));
// In the MATLAB dialect every comparison with NaN is false except ~=, and any nonzero operand
// counts as true. round takes halves away from zero (2.5 to 3, -2.5 to -3). rem follows the
// dividend's sign and mod the divisor's, so mod(-7,2) = 1, and mod(5,0) returns 5. For "2^-x^2"
// with x=3: 2^-3 = 0.125, then squared gives 0.015625. For "1|0&&0", | binds before &&, so
// (1|0)&&0 = 0.
INSTANTIATE_TEST_SUITE_P(MATLAB, RoutineValue,
                         ::testing::Combine(::testing::ValuesIn(MATLABCases), ::testing::Bool(),
                                            ::testing::Values(drMATLAB)));

// An integer result has no sign of zero, so it prints as 0 and never as -0.
class IntegerResultOfZero
    : public ::testing::TestWithParam<std::tuple<const char*, bool, TDialectRoutines>> {};

// Rows such as ceil(-0.5) give -0.0 in plain IEEE arithmetic, so each row checks the value, the
// sign bit and the printed text to confirm the result comes out as +0.
TEST_P(IntegerResultOfZero, IsPlainZero) {
  const auto& [expression, optimize, routines] = GetParam();
  TMATLABParser parser(routines);
  parser.SetOptimize(optimize);
  const int index = parser.AddExpression(expression);
  const double value = parser.AsFloat(index);
  EXPECT_EQ(value, 0) << expression;
  EXPECT_FALSE(std::signbit(value)) << expression;
  EXPECT_EQ(parser.AsString(index), "0") << expression;
}

INSTANTIATE_TEST_SUITE_P(
    Shared, IntegerResultOfZero,
    ::testing::Combine(::testing::Values("round(-0.4)", "ceil(-0.5)", "ceil(-0.9)", "fix(-0.5)",
                                         "round(-0)", "floor(-0)", "fix(-0)", "ceil(-0)"),
                       ::testing::Bool(), ::testing::Values(drMATLAB, drBase)));
// In the base dialect round(2.5) gives 2 and round(-2.5) gives -2, so round(-0.5) lands on zero
// and must print as 0.
INSTANTIATE_TEST_SUITE_P(Base, IntegerResultOfZero,
                         ::testing::Combine(::testing::Values("round(-0.5)"), ::testing::Bool(),
                                            ::testing::Values(drBase)));
// rem(-7,7) takes the dividend's negative sign on a zero remainder, so it needs the same care as
// the shared rows.
INSTANTIATE_TEST_SUITE_P(MATLAB, IntegerResultOfZero,
                         ::testing::Combine(::testing::Values("div(-0.5, 2)", "rem(-0.3, 0.1)",
                                                              "mod(1, -0.1)", "rem(-7, 7)"),
                                            ::testing::Bool(), ::testing::Values(drMATLAB)));

// Folding is on, yet rand(1) runs on every EvaluateCurrent: 200 draws must fall in [0,1) and not
// all be equal. randn is only checked to be finite.
TEST(Routines, RandomNumbersStayInRange) {
  TMATLABParser parser;
  parser.SetOptimize(true); // varying words are never folded
  ASSERT_EQ(parser.AddExpression("rand(1)"), 0);
  double low = 1, high = 0;
  for (int i = 0; i < 200; ++i) {
    const double r = parser.EvaluateCurrent();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, high);
  EXPECT_TRUE(std::isfinite(parser.Evaluate("randn(1)")));
}

struct TErrorCase {
  const char* Expression;
  const char* Message;
};

class EvaluationError
    : public ::testing::TestWithParam<std::tuple<TErrorCase, bool, TDialectRoutines>> {};

// Math errors stop evaluation; with folding they already reject the expression.
TEST_P(EvaluationError, Raises) {
  // With folding on, errors in constant text already come from the compile step inside Evaluate.
  // In both modes the message must match exactly.
  const auto& [c, optimize, routines] = GetParam();
  TMATLABParser parser(routines);
  parser.SetOptimize(optimize);
  try {
    parser.Evaluate(c.Expression);
    FAIL() << c.Expression;
  } catch (const EParserException& e) {
    EXPECT_EQ(std::string(e.what()), c.Message) << c.Expression;
  }
}

// "2^4294967298" overflows instead of wrapping its exponent to 32 bits, which would leave 2^2 = 4.
// (-8)^(1/3) is invalid because a negative base gets a fractional exponent. factorial(171)
// overflows since 170! is the largest factorial a double holds. div by zero has its own message,
// unlike 1/0.
const TErrorCase SharedErrorCases[] = {
    {"sqrt(-1)", "Error in math expression: Invalid floating point operation"},
    {"ln(-1)", "Error in math expression: Invalid floating point operation"},
    {"0/0", "Error in math expression: Invalid floating point operation"},
    {"(-8)^(1/3)", "Error in math expression: Invalid floating point operation"},
    {"acos(2)", "Error in math expression: Invalid floating point operation"},
    {"1/0", "Error in math expression: Floating point division by zero"},
    {"0^-1", "Error in math expression: Floating point division by zero"},
    {"ln(0)", "Error in math expression: Floating point division by zero"},
    {"exp(1000)", "Error in math expression: Floating point overflow"},
    {"1e300*1e300", "Error in math expression: Floating point overflow"},
    {"10^400", "Error in math expression: Floating point overflow"},
    {"2^4294967298", "Error in math expression: Floating point overflow"},
    {"2^(4294967298)", "Error in math expression: Floating point overflow"},
    {"3^2147483649", "Error in math expression: Floating point overflow"},
    {"2^1e20", "Error in math expression: Floating point overflow"},
    {"factorial(171)", "Error in math expression: Floating point overflow"},
    {"div(1, 0)", "Error in math expression: Division by zero"},
};

// In the base dialect mod(1, 0.2) reports division by zero, in line with its operands being
// rounded, and 1e300 & 1 is invalid, where the MATLAB dialect gives 0 and 1.
const TErrorCase BaseErrorCases[] = {
    {"mod(1, 0.2)", "Error in math expression: Division by zero"},
    {"1e300 & 1", "Error in math expression: Invalid floating point operation"},
};

// Where MATLAB stops, and where a value would be infinite or complex.
const TErrorCase MATLABErrorCases[] = {
    {"NAN & 1", "Error in math expression: NaN cannot be converted to a logical value"},
    {"0 | NAN", "Error in math expression: NaN cannot be converted to a logical value"},
    {"NAN && 0", "Error in math expression: NaN cannot be converted to a logical value"},
    {"0 || NAN", "Error in math expression: NaN cannot be converted to a logical value"},
    {"~NAN", "Error in math expression: NaN cannot be converted to a logical value"},
    {"iif(NAN, 1, 2)", "Error in math expression: NaN cannot be converted to a logical value"},
    {"factorial(2.5)", "Error in math expression: factorial needs a whole number of 0 or more"},
    {"factorial(-1)", "Error in math expression: factorial needs a whole number of 0 or more"},
    {"factorial(NAN)", "Error in math expression: factorial needs a whole number of 0 or more"},
    {"div(1e308, 1e-10)", "Error in math expression: Floating point overflow"},
    {"(-2)^0.5", "Error in math expression: Invalid floating point operation"},
    {"0^-0.5", "Error in math expression: Floating point division by zero"},
    {"iif(1, 1/0, 2)", "Error in math expression: Floating point division by zero"},
    {"1 && 1/0", "Error in math expression: Floating point division by zero"},
};

INSTANTIATE_TEST_SUITE_P(Shared, EvaluationError,
                         ::testing::Combine(::testing::ValuesIn(SharedErrorCases),
                                            ::testing::Bool(),
                                            ::testing::Values(drMATLAB, drBase)));
INSTANTIATE_TEST_SUITE_P(Base, EvaluationError,
                         ::testing::Combine(::testing::ValuesIn(BaseErrorCases), ::testing::Bool(),
                                            ::testing::Values(drBase)));
// The MATLAB dialect refuses NaN wherever a logical value is needed, including the iif condition.
// factorial accepts only whole numbers of 0 or more. iif(1, 1/0, 2) fails because the chosen
// branch divides by zero.
INSTANTIATE_TEST_SUITE_P(MATLAB, EvaluationError,
                         ::testing::Combine(::testing::ValuesIn(MATLABErrorCases),
                                            ::testing::Bool(), ::testing::Values(drMATLAB)));

// An infinite variable passes through addition as infinity, but big - big, which is NaN in IEEE
// arithmetic, is reported as an error.
TEST(Routines, InfinityMinusInfinityIsInvalid) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  double big = INFINITY;
  parser.DefineVariable("big", &big);
  EXPECT_EQ(parser.Evaluate("big + 1"), INFINITY); // no error from an infinite operand
  EXPECT_THROW(parser.Evaluate("big - big"), EParserException);
}

} // namespace
