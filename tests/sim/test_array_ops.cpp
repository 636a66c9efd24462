// MATLAB's operators on arrays: values and shapes as GNU Octave computes them, and the errors.
#include "array_fixture.h"
#include "expr/expr_error.h"
#include "expr/matlab_routines.h"
#include "expr/routines.h"
#include "sim/array/array_ops.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the array operations against fixed expected arrays, as GNU Octave computes them. It
// covers element-wise routines with expansion of scalars, rows and columns, Choose, IsTrue,
// Transpose, Range and Concatenate. Arrays are built column by column through Cols, Row and Column
// and compared with SameArray. Errors are checked either by the EParserException type or by the
// exact text ArrayErrorOf returns.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// [1 2; 3 4]
TArray Square() {
  // Cols fills column by column, so {1, 3, 2, 4} gives the first column 1, 3 and the rows 1 2 and
  // 3 4.
  return Cols(2, 2, {1, 3, 2, 4});
}

struct TElementCase : TNamedCase {
  TDoubleFunc Routine;
  TFastOp Fast;
  TArray A, B, Expected;
};

class ElementWiseValues : public ::testing::TestWithParam<TElementCase> {};

// The in-line arithmetic and the routine alone give the same array.
TEST_P(ElementWiseValues, AsOctave) {
  const TElementCase& c = GetParam();
  TArray fast, slow;
  // Each case runs once with its fast operation and once with TFastOp::None, so the in-line path
  // and the routine path must both give the expected array.
  ElementWise(c.Routine, c.Fast, c.A, c.B, fast);
  ElementWise(c.Routine, TFastOp::None, c.A, c.B, slow);
  EXPECT_TRUE(SameArray(fast, c.Expected, 1e-15)) << c.Name;
  EXPECT_TRUE(SameArray(slow, c.Expected, 1e-15)) << c.Name;
}

// In the first case a 1x3 row plus a 2x1 column expands to 2x3, with element (i,j) equal to
// column(i) + row(j). Its first column is therefore 11, 21. A scalar against 0x3 gives 0x3, and
// NaN < 3 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Expansion, ElementWiseValues,
    ::testing::Values(
        TElementCase{"a row and a column", FuncAdd, TFastOp::Add, Row({1, 2, 3}), Column({10, 20}),
                     Cols(2, 3, {11, 21, 12, 22, 13, 23})},
        TElementCase{"a matrix and a row", FuncMultiply, TFastOp::Multiply, Square(), Row({10, 20}),
                     Cols(2, 2, {10, 30, 40, 80})},
        TElementCase{"a column and a matrix", FuncSubtract, TFastOp::Subtract, Column({1, 2}),
                     Cols(2, 3, {1, 4, 2, 5, 3, 6}), Cols(2, 3, {0, -2, -1, -3, -2, -4})},
        TElementCase{"a scalar on the left", FuncDivide, TFastOp::Divide, TArray::Scalar(1),
                     Row({2, 4, 8}), Row({0.5, 0.25, 0.125})},
        TElementCase{"a scalar on the right", FuncSubtract, TFastOp::Subtract, Square(),
                     TArray::Scalar(1), Cols(2, 2, {0, 2, 1, 3})},
        TElementCase{"a power of a row and a column", FuncMatlabPower, TFastOp::None,
                     Row({1, 2, 3}), Column({2, 0.5}),
                     Cols(2, 3, {1, 1, 4, 1.4142135623730951, 9, 1.7320508075688772})},
        TElementCase{"a NaN passed on", FuncAdd, TFastOp::Add, Row({NaN, 1}), TArray::Scalar(1),
                     Row({NaN, 2})},
        TElementCase{"a scalar against an empty array", FuncAdd, TFastOp::Add, TArray::Scalar(2),
                     TArray(0, 3), TArray(0, 3)},
        TElementCase{"comparison", FuncMatlabLess, TFastOp::None, Row({1, 5, NaN}),
                     TArray::Scalar(3), Row({1, 0, 0})}));

// The row of 1000 elements has one NaN at 700, and the fast division must still give NaN there and
// exactly 0.25 everywhere else.
TEST(ElementWise, LongVectorsRedoOnlyTheElementsThatAreNotFinite) {
  TArray a(1, 1000, 1), b(1, 1000, 4), out;
  a.Data[700] = NaN;
  ElementWise(FuncDivide, TFastOp::Divide, a, b, out);
  for (int i = 0; i < 1000; ++i)
    if (i == 700)
      EXPECT_TRUE(std::isnan(out.Data[i]));
    else
      ASSERT_EQ(out.Data[i], 0.25) << i;
  // 1/0 on the in-line path would give an infinity, but the result must still be the error that
  // the routine raises.
  b.Data[900] = 0;
  EXPECT_THROW(ElementWise(FuncDivide, TFastOp::Divide, a, b, out), EParserException);
}

// 1e308 times 10 passes the largest double, so it is an error, just as division by zero is; an
// infinity given as input is not an error.
TEST(ElementWise, MathErrorsStopAsInAScalarModel) {
  TArray out;
  EXPECT_THROW(ElementWise(FuncDivide, TFastOp::Divide, Row({1, 2}), Row({1, 0}), out),
               EParserException);
  EXPECT_THROW(
      ElementWise(FuncMultiply, TFastOp::Multiply, TArray::Scalar(1e308), Row({1, 10}), out),
      EParserException);
  // an infinity that comes in is passed on
  ElementWise(FuncAdd, TFastOp::Add, Row({Inf, 1}), TArray::Scalar(1), out);
  EXPECT_TRUE(SameArray(out, Row({Inf, 2})));
}

// The output is already 1x3, the size of the result, so both the binary and the unary call must
// write into its existing buffer.
TEST(ElementWise, ReusesTheStorageOfAnArrayOfTheSameSize) {
  TArray out(1, 3);
  const double* storage = out.Data.data();
  ElementWise(FuncAdd, TFastOp::Add, Row({1, 2, 3}), TArray::Scalar(1), out);
  EXPECT_EQ(out.Data.data(), storage);
  ElementWise(FuncAbs, Row({-1, 2, -3}), out);
  EXPECT_EQ(out.Data.data(), storage);
  EXPECT_TRUE(SameArray(out, Row({1, 2, 3})));
}

TEST(ElementWise, OneOperandKeepsTheShape) {
  TArray out;
  ElementWise(FuncAbs, Cols(2, 2, {-1, 2, -3, NaN}), out);
  EXPECT_TRUE(SameArray(out, Cols(2, 2, {1, 2, 3, NaN})));
}

// Choose expands all three arrays to one size and takes the second one where the condition is
// nonzero and the third where it is zero. {1,0,2} with 5 and {7,8,9} gives 5, 8, 5, and a column
// {1,0} against the row {1,2} gives rows 1 2 and 0 0. A NaN condition throws.
TEST(Choose, ExpandsAllThreeAndTakesEachElementsBranch) {
  TArray out;
  Choose(Row({1, 0, 2}), TArray::Scalar(5), Row({7, 8, 9}), out);
  EXPECT_TRUE(SameArray(out, Row({5, 8, 5})));
  Choose(Column({1, 0}), Row({1, 2}), TArray::Scalar(0), out);
  EXPECT_TRUE(SameArray(out, Cols(2, 2, {1, 0, 2, 0})));
  EXPECT_THROW(Choose(Row({NaN}), Row({1}), Row({2}), out), EParserException);
}

// An array is true only if it is nonempty and every element is nonzero. Negative values count as
// true, and NaN throws.
TEST(IsTrue, EveryElementNonzeroAndNotEmpty) {
  EXPECT_TRUE(IsTrue(Row({1, 2, -3})));
  EXPECT_FALSE(IsTrue(Row({1, 0, 3})));
  EXPECT_FALSE(IsTrue(TArray()));
  EXPECT_FALSE(IsTrue(TArray::Scalar(0)));
  EXPECT_THROW(IsTrue(Row({1, NaN})), EParserException);
}

TEST(Transpose, SwapsRowsAndColumns) {
  TArray out;
  Transpose(Cols(2, 3, {1, 2, 3, 4, 5, 6}), out);
  EXPECT_TRUE(SameArray(out, Cols(3, 2, {1, 3, 5, 2, 4, 6})));
}

struct TRangeCase {
  double A, S, B;
  TArray Expected;
};
void PrintTo(const TRangeCase& c, std::ostream* os) {
  *os << c.A << ":" << c.S << ":" << c.B;
}

class RangeValues : public ::testing::TestWithParam<TRangeCase> {};

TEST_P(RangeValues, AsOctaveCountsThem) {
  const TRangeCase& c = GetParam();
  TArray out;
  Range(c.A, c.S, c.B, out);
  EXPECT_TRUE(SameArray(out, c.Expected, 1e-15)) << c.A << ":" << c.S << ":" << c.B;
  // Beyond the tolerance, the first and last elements must match exactly; for example, 0:0.1:1
  // must end on 1 itself.
  if (!out.IsEmpty()) { // the ends exactly
    EXPECT_EQ(out.Data.front(), c.Expected.Data.front());
    EXPECT_EQ(out.Data.back(), c.Expected.Data.back());
  }
}

// 0:0.3:1 gives four elements, because 0.9 + 0.3 passes 1, and 0.5:1:2.7 stops at 2.5. A step
// pointing away from the end, as in 1:1:0 or 3:-1:5, gives an empty 1x0 row.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeValues,
    ::testing::Values(
        TRangeCase{0, 0.1, 1,
                   Row({0, 0.10000000000000001, 0.20000000000000001, 0.30000000000000004,
                        0.40000000000000002, 0.5, 0.60000000000000009, 0.70000000000000007,
                        0.80000000000000004, 0.90000000000000002, 1})},
        TRangeCase{5, -2, 0, Row({5, 3, 1})},
        TRangeCase{0, 0.3, 1,
                   Row({0, 0.29999999999999999, 0.59999999999999998, 0.89999999999999991})},
        TRangeCase{-1, 0.25, 0, Row({-1, -0.75, -0.5, -0.25, 0})},
        TRangeCase{1, 1, 0, TArray(1, 0)}, TRangeCase{3, -1, 5, TArray(1, 0)},
        TRangeCase{0.5, 1, 2.7, Row({0.5, 1.5, 2.5})}, TRangeCase{1, 1, 1, Row({1})}));

// 1:1:1e12 would need 10^12 elements, which is more than an array may hold, while an infinite end
// is rejected as having too many elements.
TEST(Range, StepsThatGiveNoRangeAreErrors) {
  TArray out;
  EXPECT_EQ(ArrayErrorOf([&] { Range(1, 0, 5, out); }), "the range 1:0:5 has a step of 0");
  EXPECT_EQ(ArrayErrorOf([&] { Range(NaN, 1, 3, out); }),
            "the range NaN:1:3 has a bound or step that is not a number");
  EXPECT_EQ(ArrayErrorOf([&] { Range(1, 1, Inf, out); }),
            "the range 1:1:Inf has too many elements");
  EXPECT_EQ(ArrayErrorOf([&] { Range(1, 1, 1e12, out); }),
            "an array of 1x1000000000000 elements is too large");
}

// Each inner list is joined left to right and the results are stacked, skipping 0x0 and 0x3 parts
// alike. In the third call, the 2x1 column beside the square gives rows 3 1 2 and 4 3 4, the empty
// list is dropped, and 1 2 1 goes below, giving 3x3.
TEST(Concatenate, SideBySideThenStackedSkippingEmptyParts) {
  const TArray one = TArray::Scalar(1), two = TArray::Scalar(2), empty, wide(0, 3);
  const TArray col = Column({3, 4}), square = Square();
  TArray out;
  Concatenate({{&one, &two}, {&two, &one}}, out);
  EXPECT_TRUE(SameArray(out, Cols(2, 2, {1, 2, 2, 1})));
  Concatenate({{&empty, &one, &wide, &two}}, out);
  EXPECT_TRUE(SameArray(out, Row({1, 2})));
  Concatenate({{&col, &square}, {}, {&one, &two, &one}}, out);
  EXPECT_TRUE(SameArray(out, Cols(3, 3, {3, 4, 1, 1, 3, 2, 2, 4, 1})));
  Concatenate({{&empty}, {&wide}}, out);
  EXPECT_TRUE(SameArray(out, TArray()));
}

TEST(Concatenate, PartsThatDoNotFitNameBothSizes) {
  const TArray one = TArray::Scalar(1), col = Column({3, 4}), row2 = Row({1, 2}),
               row3 = Row({1, 2, 3});
  TArray out;
  EXPECT_EQ(ArrayErrorOf([&] {
              Concatenate({{&col, &one}}, out);
            }),
            "sizes 2x1 and 1x1 do not agree side by side");
  EXPECT_EQ(ArrayErrorOf([&] {
              Concatenate({{&row2}, {&row3}}, out);
            }),
            "sizes 1x2 and 1x3 do not agree one above the other");
}

// 3x1 and 2x1 cannot expand, since neither has a 1 where the other differs. For Choose, the
// condition and the first branch agree, so the message names 1x2 and the 1x3 of the third array.
TEST(Sizes, ThatDoNotAgreeAreNamed) {
  TArray out;
  EXPECT_EQ(ArrayErrorOf([&] {
              ElementWise(FuncAdd, TFastOp::Add, Column({1, 2, 3}), Column({1, 2}), out);
            }),
            "sizes 3x1 and 2x1 do not agree");
  EXPECT_EQ(ArrayErrorOf([&] {
              ElementWise(FuncMatlabMax, TFastOp::None, Row({1, 2}), TArray(2, 3), out);
            }),
            "sizes 1x2 and 2x3 do not agree");
  EXPECT_EQ(ArrayErrorOf([&] {
              Choose(Row({1, 0}), Row({1, 2}), Row({1, 2, 3}), out);
            }),
            "sizes 1x2 and 1x3 do not agree");
}

} // namespace
