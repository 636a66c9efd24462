// The array functions of the vocabulary: values and shapes as GNU Octave gives them, the
// toolbox's own words as their descriptions fix them, and the messages for wrong arguments.
#include "array_fixture.h"
#include "sim/array/array_functions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// [1 2 3; 4 5 6]
TArray Wide() {
  // Cols fills a matrix column by column, so {1, 4, 2, 5, 3, 6} gives the columns [1; 4], [2; 5]
  // and [3; 6] of this 2x3 matrix.
  return Cols(2, 3, {1, 4, 2, 5, 3, 6});
}
// magic(3)
TArray Magic3() {
  // magic(3) is [8 1 6; 3 5 7; 4 9 2], listed here by columns.
  return Cols(3, 3, {8, 3, 4, 1, 5, 9, 6, 7, 2});
}

// Looks the function up by name and checks the argument count against MinArgs and MaxArgs before
// calling it. A wrong name or count is a mistake in the test itself, so it throws logic_error,
// which is kept apart from the array errors that the functions raise.
TArray CallFunction(const std::string& name, const std::vector<TArray>& args) {
  const TArrayFunctionInfo* f = FindArrayFunction(name);
  if (!f)
    throw std::logic_error(name + " is not an array function");
  // The count is made an int so it can be compared with MinArgs and MaxArgs. Zero is a valid
  // count, as "zeros of nothing" shows.
  const int count = static_cast<int>(args.size());
  if (count < f->MinArgs || count > f->MaxArgs)
    throw std::logic_error(name + " does not take " + std::to_string(count) + " arguments");
  // Call takes an array of pointers. These point into the caller's args, which outlive the call,
  // so no copies are made.
  std::vector<const TArray*> pointers;
  for (const TArray& a : args)
    pointers.push_back(&a);
  TArray out;
  f->Call(pointers.data(), count, out);
  return out;
}

// Each case's Name starts with the function's name; Args are passed in order, and Expected is the
// value the call must give.
struct TFunctionCase : TNamedCase {
  std::vector<TArray> Args;
  TArray Expected;
};

// One parameterized fixture runs all four tables: Build, Size, Reduce and Toolbox.
class FunctionValues : public ::testing::TestWithParam<TFunctionCase> {};

TEST_P(FunctionValues, AsOctaveOrTheDescription) {
  const TFunctionCase& c = GetParam();
  const std::string name = c.Name;
  // The function's name is the Name up to its first space. When there is no space, find returns
  // npos and substr takes the whole Name, so "ones" calls ones. The tolerance of 1e-15 lets
  // pow2(0.5) match sqrt(2) as a double.
  EXPECT_TRUE(SameArray(CallFunction(name.substr(0, name.find(' ')), c.Args), c.Expected, 1e-15))
      << c.Name;
}

// The name's first word is the function.
INSTANTIATE_TEST_SUITE_P(
    Build, FunctionValues,
    ::testing::Values(
        TFunctionCase{"zeros of nothing", {}, TArray::Scalar(0)},
        TFunctionCase{"zeros square", {TArray::Scalar(2)}, TArray(2, 2)},
        TFunctionCase{"zeros m n", {TArray::Scalar(2), TArray::Scalar(3)}, TArray(2, 3)},
        TFunctionCase{"zeros of a size", {Row({2, 3})}, TArray(2, 3)},
        TFunctionCase{"zeros negative is 0", {TArray::Scalar(-1), TArray::Scalar(3)}, TArray(0, 3)},
        TFunctionCase{"ones", {TArray::Scalar(2), TArray::Scalar(1)}, Column({1, 1})},
        TFunctionCase{
            "eye m n", {TArray::Scalar(2), TArray::Scalar(3)}, Cols(2, 3, {1, 0, 0, 1, 0, 0})},
        TFunctionCase{"eye of a size", {Row({2, 3})}, Cols(2, 3, {1, 0, 0, 1, 0, 0})},
        TFunctionCase{"speye", {TArray::Scalar(2)}, Cols(2, 2, {1, 0, 0, 1})},
        TFunctionCase{
            "spalloc", {TArray::Scalar(2), TArray::Scalar(3), TArray::Scalar(5)}, TArray(2, 3)},
        TFunctionCase{
            "repmat m n",
            {Cols(2, 2, {1, 3, 2, 4}), TArray::Scalar(2), TArray::Scalar(3)},
            Cols(4, 6, {1, 3, 1, 3, 2, 4, 2, 4, 1, 3, 1, 3, 2, 4, 2, 4, 1, 3, 1, 3, 2, 4, 2, 4})},
        TFunctionCase{"repmat of a size", {Row({1, 2}), Row({2, 1})}, Cols(2, 2, {1, 1, 2, 2})},
        TFunctionCase{"repmat n", {TArray::Scalar(5), TArray::Scalar(2)}, TArray(2, 2, 5)},
        TFunctionCase{
            "repmat none", {Row({1, 2}), TArray::Scalar(0), TArray::Scalar(2)}, TArray(0, 4)},
        TFunctionCase{"transpose", {Wide()}, Cols(3, 2, {1, 2, 3, 4, 5, 6})},
        TFunctionCase{"sparse", {Wide()}, Wide()}, TFunctionCase{"real", {Wide()}, Wide()},
        TFunctionCase{"spones", {Cols(2, 2, {0, NaN, 2, 0})}, Cols(2, 2, {0, 1, 1, 0})},
        TFunctionCase{"pow2", {Row({1, -1, 0.5})}, Row({2, 0.5, 1.4142135623730951})}));

// With a dimension, size returns one scalar. A dimension beyond the matrix's two gives 1, so
// dimension 3 of a 2x3 matrix is 1. length is the larger extent and numel the product, and length
// of a 0x3 array is 0.
INSTANTIATE_TEST_SUITE_P(
    Size, FunctionValues,
    ::testing::Values(TFunctionCase{"size", {Wide()}, Row({2, 3})},
                      TFunctionCase{"size rows", {Wide(), TArray::Scalar(1)}, TArray::Scalar(2)},
                      TFunctionCase{"size columns", {Wide(), TArray::Scalar(2)}, TArray::Scalar(3)},
                      TFunctionCase{"size beyond", {Wide(), TArray::Scalar(3)}, TArray::Scalar(1)},
                      TFunctionCase{"length", {TArray(3, 5)}, TArray::Scalar(5)},
                      TFunctionCase{"length of empty", {TArray(0, 3)}, TArray::Scalar(0)},
                      TFunctionCase{"numel", {Wide()}, TArray::Scalar(6)}));

// Reductions run down the first dimension unless a dimension is given. They keep Octave's empty
// shapes: [] sums to the scalar 0, but a 0x3 array sums to 1x3 zeros. max of [] stays [], and min
// of 3x0 gives 1x0. max and min pass over NaN unless every element is NaN, while cumsum and
// cumprod carry a NaN forward. With two arrays, a 1x3 row and a 2x1 column expand to 2x3. For
// example, element (2, 1) of "max element-wise" is max(1, 2) = 2.
INSTANTIATE_TEST_SUITE_P(
    Reduce, FunctionValues,
    ::testing::Values(
        TFunctionCase{"sum of a row", {Row({1, 2, 3})}, TArray::Scalar(6)},
        TFunctionCase{"sum of columns", {Cols(3, 2, {1, 3, 5, 2, 4, 6})}, Row({9, 12})},
        TFunctionCase{
            "sum of rows", {Cols(3, 2, {1, 3, 5, 2, 4, 6}), TArray::Scalar(2)}, Column({3, 7, 11})},
        TFunctionCase{"sum along 3", {Wide(), TArray::Scalar(3)}, Wide()},
        TFunctionCase{"sum of []", {TArray()}, TArray::Scalar(0)},
        TFunctionCase{"sum of 0x3", {TArray(0, 3)}, TArray(1, 3)},
        TFunctionCase{"sum of 3x0", {TArray(3, 0)}, TArray(1, 0)},
        TFunctionCase{"cumsum", {Cols(3, 2, {1, 3, 5, 2, 4, 6})}, Cols(3, 2, {1, 4, 9, 2, 6, 12})},
        TFunctionCase{"cumsum along rows",
                      {Cols(3, 2, {1, 3, 5, 2, 4, 6}), TArray::Scalar(2)},
                      Cols(3, 2, {1, 3, 5, 3, 7, 11})},
        TFunctionCase{"cumsum with NaN", {Row({1, NaN, 2})}, Row({1, NaN, NaN})},
        TFunctionCase{"cumprod", {Wide()}, Cols(2, 3, {1, 4, 2, 10, 3, 18})},
        TFunctionCase{"cumprod of a row", {Row({1, 2, 3, 4})}, Row({1, 2, 6, 24})},
        TFunctionCase{
            "cumprod with NaN", {Cols(2, 2, {2, 3, NaN, 4})}, Cols(2, 2, {2, 6, NaN, NaN})},
        TFunctionCase{"max passes over NaN", {Row({1, NaN, 3})}, TArray::Scalar(3)},
        TFunctionCase{"max of NaN only", {Row({NaN, NaN})}, TArray::Scalar(NaN)},
        TFunctionCase{"max of columns", {Cols(3, 2, {1, NaN, 3, NaN, NaN, 2})}, Row({3, 2})},
        TFunctionCase{"min of columns", {Cols(2, 3, {4, 1, NaN, 5, 2, NaN})}, Row({1, 5, 2})},
        TFunctionCase{"min along rows",
                      {Cols(2, 3, {4, 1, NaN, 5, 2, NaN}), TArray(), TArray::Scalar(2)},
                      Column({2, 1})},
        TFunctionCase{"max along rows",
                      {Cols(2, 2, {1, 3, 2, 4}), TArray(), TArray::Scalar(2)},
                      Column({2, 4})},
        TFunctionCase{
            "max element-wise", {Row({1, 5, 3}), Column({4, 2})}, Cols(2, 3, {4, 2, 5, 5, 4, 3})},
        TFunctionCase{
            "min element-wise", {Row({1, NaN, NaN}), Row({NaN, 0, NaN})}, Row({1, 0, NaN})},
        TFunctionCase{"max of []", {TArray()}, TArray()},
        TFunctionCase{"max of 0x3", {TArray(0, 3)}, TArray(0, 3)},
        TFunctionCase{"min of 3x0", {TArray(3, 0)}, TArray(1, 0)}));

// These toolbox words follow their descriptions. setdiagon writes the main diagonal, which in a
// 2x3 matrix has two cells. symmetricmat copies the lower triangle over the upper, so magic(3)
// becomes [8 3 4; 3 5 9; 4 9 2]. leftcells and rightcells shift the columns and fill the freed
// edge column. upcells and downcells do the same with rows, so [1 2 3; 4 5 6] shifted up with [7 8
// 9] is [4 5 6; 7 8 9].
INSTANTIATE_TEST_SUITE_P(
    Toolbox, FunctionValues,
    ::testing::Values(
        TFunctionCase{
            "setdiagon", {Magic3(), TArray::Scalar(0)}, Cols(3, 3, {0, 3, 4, 1, 0, 9, 6, 7, 0})},
        TFunctionCase{"setdiagon of a wide matrix",
                      {TArray(2, 3, 1), TArray::Scalar(5)},
                      Cols(2, 3, {5, 1, 1, 5, 1, 1})},
        TFunctionCase{"symmetricmat", {Magic3()}, Cols(3, 3, {8, 3, 4, 3, 5, 9, 4, 9, 2})},
        TFunctionCase{"leftcells", {Wide(), TArray::Scalar(0)}, Cols(2, 3, {2, 5, 3, 6, 0, 0})},
        TFunctionCase{
            "leftcells from a column", {Wide(), Column({7, 8})}, Cols(2, 3, {2, 5, 3, 6, 7, 8})},
        TFunctionCase{"rightcells", {Wide(), TArray::Scalar(0)}, Cols(2, 3, {0, 0, 1, 4, 2, 5})},
        TFunctionCase{"upcells", {Wide(), Row({7, 8, 9})}, Cols(2, 3, {4, 7, 5, 8, 6, 9})},
        TFunctionCase{"downcells", {Wide(), TArray::Scalar(0)}, Cols(2, 3, {0, 1, 0, 2, 0, 3})}));

// Every word the vocabulary lists must be found under exactly its own Name, with an argument range
// that is not empty. The lookup is case-sensitive: "Zeros" is not found. Names outside the table,
// such as rand and sqrt, give nullptr.
TEST(ArrayFunctions, FoundByTheirExactName) {
  for (const char* name :
       {"zeros",        "ones",      "eye",        "repmat",    "sum",       "cumsum", "cumprod",
        "size",         "length",    "numel",      "transpose", "min",       "max",    "setdiagon",
        "symmetricmat", "leftcells", "rightcells", "upcells",   "downcells", "speye",  "sparse",
        "spones",       "spalloc",   "pow2",       "real"}) {
    const TArrayFunctionInfo* f = FindArrayFunction(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->Name, name);
    EXPECT_LE(f->MinArgs, f->MaxArgs) << name;
  }
  EXPECT_EQ(FindArrayFunction("Zeros"), nullptr);
  EXPECT_EQ(FindArrayFunction("rand"), nullptr);
  EXPECT_EQ(FindArrayFunction("sqrt"), nullptr);
}

TEST(ArrayFunctions, WrongArgumentsAreNamed) {
  // Runs the call and returns the message of the array error it raises, so that whole messages can
  // be compared.
  const auto error = [](const char* name, const std::vector<TArray>& args) {
    return ArrayErrorOf([&] { CallFunction(name, args); });
  };
  EXPECT_EQ(error("zeros", {TArray::Scalar(1.5)}),
            "zeros takes whole numbers of rows and columns, not 1.5");
  EXPECT_EQ(error("ones", {TArray::Scalar(2), TArray::Scalar(NaN)}),
            "ones takes whole numbers of rows and columns, not NaN");
  EXPECT_EQ(error("eye", {Row({1, 2, 3})}),
            "eye takes whole numbers of rows and columns, not a 1x3 array");
  // A scalar 1e5 means a 1e5 x 1e5 array of 1e10 elements. The size check refuses it with the
  // product spelled out.
  EXPECT_EQ(error("zeros", {TArray::Scalar(1e5)}),
            "an array of 100000x100000 elements is too large");
  EXPECT_EQ(error("repmat", {Row({1, 2}), TArray::Scalar(1.5), TArray::Scalar(1)}),
            "repmat takes whole numbers of copies, not 1.5");
  EXPECT_EQ(error("sum", {Wide(), TArray::Scalar(0)}), "sum takes a dimension of 1 or more, not 0");
  EXPECT_EQ(error("size", {Wide(), Row({1, 2})}),
            "size takes a dimension of 1 or more, not a 1x2 array");
  // When max or min has a third argument, it is a dimension, and the second must then be [].
  EXPECT_EQ(error("max", {Wide(), TArray::Scalar(2), TArray::Scalar(1)}),
            "max takes [] as its second argument when it has a third");
  EXPECT_EQ(error("min", {Row({1, 2}), Row({1, 2, 3})}), "sizes 1x2 and 1x3 do not agree");
  EXPECT_EQ(error("setdiagon", {Wide(), Row({1, 2})}),
            "setdiagon takes a scalar as the diagonal's value, not a 1x2 array");
  EXPECT_EQ(error("symmetricmat", {Wide()}), "symmetricmat takes a square matrix, not a 2x3 one");
  // The edge of a 2-row matrix has 2 cells. leftcells therefore takes a scalar or exactly 2
  // values, and the message gives that count.
  EXPECT_EQ(error("leftcells", {Wide(), Row({1, 2, 3})}),
            "leftcells fills an edge of 2 cells: it takes a scalar or 2 values, not a 1x3 array");
}

} // namespace
