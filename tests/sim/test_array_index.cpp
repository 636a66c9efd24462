// Reading and assigning X(i) and X(i, j): shapes as GNU Octave gives them, growth and deletion.
#include "array_fixture.h"
#include "sim/array/array_ops.h"

#include <gtest/gtest.h>

namespace {

// magic(4)
TArray Magic4() {
  // magic(4) is [16 2 3 13; 5 11 10 8; 9 7 6 12; 4 14 15 1], listed by columns.
  return Cols(4, 4, {16, 5, 9, 4, 2, 11, 7, 14, 3, 10, 6, 15, 13, 8, 12, 1});
}

struct TIndexCase : TNamedCase {
  TArray X, Index, Expected;
};

class LinearIndex : public ::testing::TestWithParam<TIndexCase> {};

// IndexLinear takes the index by pointer, and a null pointer means ':'.
TEST_P(LinearIndex, ShapedAsOctaveShapesIt) {
  const TIndexCase& c = GetParam();
  TArray out;
  IndexLinear(c.X, &c.Index, out);
  EXPECT_TRUE(SameArray(out, c.Expected)) << c.Name;
}

// The result's shape follows these rules. A vector X keeps its own orientation, whatever the
// index's shape. A matrix or scalar X takes the index's shape. For example, the 2x2 index {1, 11,
// 6, 16} reads magic(4) in column order as 16, 6, 11 and 1. Empty indices keep their own empty
// shape.
INSTANTIATE_TEST_SUITE_P(
    Table, LinearIndex,
    ::testing::Values(TIndexCase{"a row keeps its orientation", Row({10, 20, 30, 40, 50}),
                                 Column({2, 4}), Row({20, 40})},
                      TIndexCase{"a column keeps its orientation", Column({10, 20, 30, 40, 50}),
                                 Row({2, 4}), Column({20, 40})},
                      TIndexCase{"a matrix index shapes the result", Magic4(),
                                 Cols(2, 2, {1, 11, 6, 16}), Cols(2, 2, {16, 6, 11, 1})},
                      TIndexCase{"a scalar takes the index's row", TArray::Scalar(5),
                                 Row({1, 1, 1}), Row({5, 5, 5})},
                      TIndexCase{"a scalar takes the index's column", TArray::Scalar(5),
                                 Column({1, 1}), Column({5, 5})},
                      TIndexCase{"a matrix by a row", Magic4(), Row({4, 5}), Row({4, 2})},
                      TIndexCase{"[] gives 0x0", Row({1, 2, 3}), TArray(), TArray()},
                      TIndexCase{"an empty row gives 1x0", Row({1, 2, 3}), TArray(1, 0),
                                 TArray(1, 0)}));

TEST(Index, ColonIsEverythingAsAColumnOrAnExtent) {
  TArray out;
  // A null index reads every element in column order into a column, so [1 2; 3 4] gives [1; 3; 2;
  // 4].
  IndexLinear(Cols(2, 2, {1, 3, 2, 4}), nullptr, out);
  EXPECT_TRUE(SameArray(out, Column({1, 3, 2, 4})));
  const TArray rows = Row({2, 3}), cols = Row({1, 4});
  // Rows [2 3] and columns [1 4] of magic(4) give [5 8; 9 12].
  Index2(Magic4(), &rows, &cols, out);
  EXPECT_TRUE(SameArray(out, Cols(2, 2, {5, 9, 8, 12})));
  // Rows 1 and 4 of magic(4), with a null pointer standing for all columns, give [16 2 3 13; 4 14
  // 15 1].
  Index2(Magic4(), &cols, nullptr, out);
  EXPECT_TRUE(SameArray(out, Cols(2, 4, {16, 4, 2, 14, 3, 15, 13, 1})));
}

TEST(Index, BadIndicesAreNamed) {
  TArray out;
  const auto linear = [&](const TArray& x, double i) {
    const TArray index = TArray::Scalar(i);
    return ArrayErrorOf([&] { IndexLinear(x, &index, out); });
  };
  // A value past the end is named together with the array's size. Both 0 and 1.5 fail the positive
  // whole number test, which comes before the range test.
  EXPECT_EQ(linear(Column({1, 2, 3}), 4), "index 4 is out of range (3x1)");
  EXPECT_EQ(linear(Column({1, 2, 3}), 1.5), "index 1.5 is not a positive whole number");
  EXPECT_EQ(linear(Column({1, 2, 3}), 0), "index 0 is not a positive whole number");
  const TArray five = TArray::Scalar(5), one = TArray::Scalar(1);
  // In X(i, j) the message names the index that is out of range (here the column 5) and the size
  // of the matrix.
  EXPECT_EQ(ArrayErrorOf([&] { Index2(Magic4(), &one, &five, out); }),
            "index 5 is out of range (4x4)");
}

// A linear assignment past the end grows a vector and fills the gap with zeros. An empty x grows
// to a row, and a column stays a column. A 2x2 matrix cannot grow by a linear index, so x(5) is
// refused.
TEST(AssignLinear, GrowsAVectorWithZeros) {
  TArray x;
  const TArray three = TArray::Scalar(3), four = TArray::Scalar(4);
  AssignLinear(x, &three, TArray::Scalar(1));
  EXPECT_TRUE(SameArray(x, Row({0, 0, 1})));
  x = Column({1, 2});
  AssignLinear(x, &four, TArray::Scalar(7));
  EXPECT_TRUE(SameArray(x, Column({1, 2, 0, 7})));
  x = Cols(2, 2, {1, 2, 3, 4});
  const TArray five = TArray::Scalar(5);
  EXPECT_EQ(ArrayErrorOf([&] { AssignLinear(x, &five, TArray::Scalar(1)); }),
            "index 5 is out of range (2x2)");
}

// Each failing assignment throws and leaves x as it was. With the index [1 2.5], the bad 2.5 is
// found before x(1) is written, so x stays [1 2].
TEST(AssignLinear, AGrowthBeyondMemoryOrABadIndexLeavesXAsItWas) {
  TArray x = Row({1, 2});
  const TArray far = TArray::Scalar(1e12), half = Row({1, 2.5});
  EXPECT_EQ(ArrayErrorOf([&] { AssignLinear(x, &far, TArray::Scalar(1)); }),
            "an array of 1x1000000000000 elements is too large");
  EXPECT_EQ(ArrayErrorOf([&] { Assign2(x, &far, &far, TArray::Scalar(1)); }),
            "an array of 1000000000000x1000000000000 elements is too large");
  EXPECT_EQ(ArrayErrorOf([&] { AssignLinear(x, &half, TArray::Scalar(1)); }),
            "index 2.5 is not a positive whole number");
  EXPECT_TRUE(SameArray(x, Row({1, 2})));
}

// A null index with a scalar fills every element. With as many elements, it fills in column order,
// whatever the value's orientation. The index [1 4] with [7; 8] writes the first and last
// elements, giving [7 3; 2 8]. Two places and three values do not agree.
TEST(AssignLinear, TakesAScalarOrAsManyElements) {
  TArray x = Cols(2, 2, {1, 2, 3, 4});
  AssignLinear(x, nullptr, TArray::Scalar(5));
  EXPECT_TRUE(SameArray(x, Cols(2, 2, {5, 5, 5, 5})));
  AssignLinear(x, nullptr, Row({1, 2, 3, 4}));
  EXPECT_TRUE(SameArray(x, Cols(2, 2, {1, 2, 3, 4})));
  const TArray at = Row({1, 4});
  AssignLinear(x, &at, Column({7, 8}));
  EXPECT_TRUE(SameArray(x, Cols(2, 2, {7, 2, 3, 8})));
  EXPECT_EQ(ArrayErrorOf([&] {
              AssignLinear(x, &at, Row({1, 2, 3}));
            }),
            "sizes 1x2 and 1x3 do not agree");
}

// x is target, index and value at once. The index [2 1] and the value [2 1] must both be read
// before anything is written. Writing x(2) = 2 first and then reading the changed x would leave [2
// 2], not [1 2].
TEST(AssignLinear, ReadsItsOperandsBeforeWritingX) {
  TArray x = Row({2, 1});
  AssignLinear(x, &x, x); // x([2 1]) = [2 1]
  EXPECT_TRUE(SameArray(x, Row({1, 2})));
}

// x(2, :) = [1 2 3] on an empty x gives a 2x3 matrix whose first row is zeros. x(:, 1) = [1; 2; 3]
// gives a column. x(1, 3) = 9 on a 2x2 matrix adds the column [9; 0].
TEST(Assign2, GrowsInBothExtents) {
  TArray x;
  const TArray two = TArray::Scalar(2), one = TArray::Scalar(1);
  Assign2(x, &two, nullptr, Row({1, 2, 3}));
  EXPECT_TRUE(SameArray(x, Cols(2, 3, {0, 1, 0, 2, 0, 3})));
  x = TArray();
  Assign2(x, nullptr, &one, Column({1, 2, 3}));
  EXPECT_TRUE(SameArray(x, Column({1, 2, 3})));
  x = Cols(2, 2, {1, 2, 3, 4});
  const TArray three = TArray::Scalar(3);
  Assign2(x, &one, &three, TArray::Scalar(9));
  EXPECT_TRUE(SameArray(x, Cols(2, 3, {1, 2, 3, 4, 9, 0})));
}

// A vector value may fill a vector slot of the other orientation, so a column fills row 2. A 3x2
// matrix does not fill a 2x3 slot, and the message gives both sizes.
TEST(Assign2, AVectorFitsASlotOfEitherOrientation) {
  TArray x = Cols(2, 2, {1, 2, 3, 4});
  const TArray two = TArray::Scalar(2), both = Row({1, 2}), three = Row({1, 2, 3});
  Assign2(x, &two, nullptr, Column({8, 9}));
  EXPECT_TRUE(SameArray(x, Cols(2, 2, {1, 8, 3, 9})));
  EXPECT_EQ(ArrayErrorOf([&] {
              Assign2(x, &both, &three, Cols(3, 2, {1, 2, 3, 4, 5, 6}));
            }),
            "sizes 2x3 and 3x2 do not agree");
}

// Assigning [] deletes elements. A row loses its 2nd and 4th elements, and x(:, 2) = [] leaves [8
// 6; 3 7; 4 2]. A linear deletion from magic(3) drops its 1st and 5th elements (8 and 5) from the
// column order, leaving a row. A single element X(i, j) cannot be deleted.
TEST(Delete, RemovesElementsRowsOrColumns) {
  TArray x = Row({1, 2, 3, 4, 5});
  const TArray at = Row({2, 4});
  AssignLinear(x, &at, TArray());
  EXPECT_TRUE(SameArray(x, Row({1, 3, 5})));
  // magic(3)
  const TArray magic3 = Cols(3, 3, {8, 3, 4, 1, 5, 9, 6, 7, 2});
  x = magic3;
  const TArray two = TArray::Scalar(2), first = Row({1, 5});
  Assign2(x, nullptr, &two, TArray());
  EXPECT_TRUE(SameArray(x, Cols(3, 2, {8, 3, 4, 6, 7, 2})));
  x = magic3;
  AssignLinear(x, &first, TArray()); // from a matrix MATLAB leaves a row
  EXPECT_TRUE(SameArray(x, Row({3, 4, 1, 9, 6, 7, 2})));
  x = magic3;
  EXPECT_EQ(ArrayErrorOf([&] { Assign2(x, &two, &two, TArray()); }),
            "X(i, j) = [] deletes whole rows or columns only: one index must be ':'");
}

} // namespace
