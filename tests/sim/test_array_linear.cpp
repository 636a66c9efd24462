// The matrix product, the divisions and the matrix power, against GNU Octave's values.
#include "array_fixture.h"
#include "expr/expr_error.h"
#include "expr/matlab_routines.h"
#include "expr/routines.h"
#include "sim/array/array_ops.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// [1 2; 3 4]
TArray Square() {
  return Cols(2, 2, {1, 3, 2, 4});
}

using TBinary = void (*)(TDoubleFunc, const TArray&, const TArray&, TArray&);

// Operator is the matrix operator under test. Routine is the scalar routine it uses for each
// multiply, divide or power, whose math errors it passes on.
struct TLinearCase : TNamedCase {
  TBinary Operator;
  TDoubleFunc Routine;
  TArray A, B, Expected;
};

class LinearValues : public ::testing::TestWithParam<TLinearCase> {};

TEST_P(LinearValues, AsOctave) {
  const TLinearCase& c = GetParam();
  TArray out;
  c.Operator(c.Routine, c.A, c.B, out);
  // The expected values carry Octave's rounding, such as 2.9999999999999947 for 3, so a tolerance
  // of 1e-12 is used.
  EXPECT_TRUE(SameArray(out, c.Expected, 1e-12)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinearValues,
    ::testing::Values(
        TLinearCase{"matrix times column", MatrixProduct, FuncMultiply, Square(), Column({5, 6}),
                    Column({17, 39})},
        TLinearCase{"row times column", MatrixProduct, FuncMultiply, Row({1, 2, 3}),
                    Column({4, 5, 6}), TArray::Scalar(32)},
        TLinearCase{"column times row", MatrixProduct, FuncMultiply, Column({1, 2}), Row({3, 4, 5}),
                    Cols(2, 3, {3, 6, 4, 8, 5, 10})},
        TLinearCase{"scalar times matrix", MatrixProduct, FuncMultiply, TArray::Scalar(2), Square(),
                    Cols(2, 2, {2, 6, 4, 8})},
        TLinearCase{"empty inner size", MatrixProduct, FuncMultiply, TArray(2, 0), TArray(0, 3),
                    TArray(2, 3)},
        TLinearCase{"a NaN passed on", MatrixProduct, FuncMultiply, Row({NaN, 1}), Column({1, 1}),
                    TArray::Scalar(NaN)},
        TLinearCase{"right division", MatrixRightDivide, FuncDivide, Square(),
                    Cols(2, 2, {5, 7, 6, 8}),
                    Cols(2, 2,
                         {2.9999999999999947, 1.9999999999999964, -1.999999999999996,
                          -0.99999999999999734})},
        TLinearCase{"a row divided by a matrix", MatrixRightDivide, FuncDivide, Row({1, 2, 3}),
                    Cols(3, 3, {2, 1, 0, 0, 3, 1, 1, 0, 4}),
                    Row({0.28000000000000003, 0.44, 0.67999999999999994})},
        TLinearCase{"left division", MatrixLeftDivide, FuncDivide, Cols(2, 2, {5, 7, 6, 8}),
                    Column({1, 2}), Column({1.9999999999999947, -1.4999999999999953})},
        TLinearCase{"left division of two columns", MatrixLeftDivide, FuncDivide,
                    Cols(3, 3, {4, -2, 1, -2, 4, -2, 1, -2, 4}), Cols(3, 2, {11, -16, 17, 1, 2, 3}),
                    Cols(3, 2,
                         {0.99999999999999989, -2.0000000000000004, 2.9999999999999996,
                          0.66666666666666685, 1.5000000000000004, 1.3333333333333335})},
        TLinearCase{"by a scalar", MatrixRightDivide, FuncDivide, Row({2, 4}), TArray::Scalar(2),
                    Row({1, 2})},
        TLinearCase{"a scalar into", MatrixLeftDivide, FuncDivide, TArray::Scalar(2), Row({2, 4}),
                    Row({1, 2})},
        TLinearCase{"cube", MatrixPower, FuncMatlabPower, Square(), TArray::Scalar(3),
                    Cols(2, 2, {37, 81, 54, 118})},
        TLinearCase{"inverse squared", MatrixPower, FuncMatlabPower, Cols(2, 2, {2, 1, 1, 3}),
                    TArray::Scalar(-2),
                    Cols(2, 2,
                         {0.3999999999999998, -0.19999999999999996, -0.19999999999999996,
                          0.20000000000000001})},
        TLinearCase{"power 0", MatrixPower, FuncMatlabPower, Square(), TArray::Scalar(0),
                    Cols(2, 2, {1, 0, 0, 1})},
        TLinearCase{"scalars", MatrixPower, FuncMatlabPower, TArray::Scalar(2), TArray::Scalar(-1),
                    TArray::Scalar(0.5)}));

// A math error in a scalar routine propagates out of the matrix operator as EParserException. The
// cases are the product 1e308*10, which exceeds the double range, a division by the scalar 0, and
// 0 to the power -1.
TEST(MatrixOperators, MathErrorsOfTheRoutinesStopAsInAScalarModel) {
  TArray out;
  EXPECT_THROW(MatrixProduct(FuncMultiply, Row({1e308, 1e308}), Column({10, 1}), out),
               EParserException);
  EXPECT_THROW(MatrixRightDivide(FuncDivide, Row({1, 2}), TArray::Scalar(0), out),
               EParserException);
  EXPECT_THROW(MatrixPower(FuncMatlabPower, TArray::Scalar(0), TArray::Scalar(-1), out),
               EParserException);
}

// Each refusal has its own message, which gives the operand sizes and, for a size mismatch, the
// operator. A divisor that is not square is refused rather than solved by least squares. A matrix
// power needs a square matrix, a scalar power and a whole power.
TEST(MatrixOperators, WhatTheyCannotDoIsNamed) {
  TArray out;
  const TArray singular = Cols(2, 2, {1, 2, 2, 4}), wide = Cols(2, 3, {1, 4, 2, 5, 3, 6});
  const auto error = [&](TBinary op, TDoubleFunc routine, const TArray& a, const TArray& b) {
    return ArrayErrorOf([&] { op(routine, a, b, out); });
  };
  EXPECT_EQ(error(MatrixProduct, FuncMultiply, TArray(3, 2), TArray(3, 2)),
            "inner sizes do not agree: 3x2 * 3x2");
  EXPECT_EQ(error(MatrixRightDivide, FuncDivide, Row({1, 2, 3}), Square()),
            "inner sizes do not agree: 1x3 / 2x2");
  EXPECT_EQ(error(MatrixLeftDivide, FuncDivide, Square(), Column({1, 2, 3})),
            "inner sizes do not agree: 2x2 \\ 3x1");
  EXPECT_EQ(error(MatrixLeftDivide, FuncDivide, singular, Column({1, 2})),
            "the divisor 2x2 is singular");
  EXPECT_EQ(error(MatrixLeftDivide, FuncDivide, wide, Column({1, 2})),
            "the divisor 2x3 is not square: MATLAB would solve by least squares, which the "
            "simulator does not do");
  EXPECT_EQ(error(MatrixPower, FuncMatlabPower, singular, TArray::Scalar(-1)),
            "the matrix 2x2 is singular");
  EXPECT_EQ(error(MatrixPower, FuncMatlabPower, wide, TArray::Scalar(2)),
            "the matrix 2x3 is not square: ^ takes a square matrix to a whole power (.^ takes "
            "each element)");
  EXPECT_EQ(error(MatrixPower, FuncMatlabPower, Square(), TArray::Scalar(0.5)),
            "the power 0.5 is not a whole number: the simulator takes a matrix only to a whole "
            "power");
  EXPECT_EQ(error(MatrixPower, FuncMatlabPower, TArray::Scalar(2), Square()),
            "the power 2x2 is not a scalar: ^ takes a square matrix to a whole power (.^ takes "
            "each element)");
}

} // namespace
