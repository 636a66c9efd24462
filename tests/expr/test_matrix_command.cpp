/*
 * Tests TMatrixCommand, which turns MATLAB matrix text into a table of rows of doubles, and the
 * free helpers around it. The text can be a bracketed literal or a generating call such as zeros
 * or eye. ParseMATLAB reports trouble through LastError, leaving NaN in the first cell, and a
 * later successful parse clears the message. GetColRow and SetColRow read and rewrite a text's
 * size. TableToCommand goes the other way, from a table of cell texts back to a compact command.
 */
#include "expr/matrix_command.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LiteralCase {
  const char* Text;
  TDynArray Expected;
};

class MatrixLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(MatrixLiteral, ParsesIntoTable) {
  TMatrixCommand m;
  TDynArray got = m.ParseMATLAB(GetParam().Text, false);
  EXPECT_EQ(m.LastError(), "");
  EXPECT_EQ(got, GetParam().Expected);
}

// Short rows are padded with 0, so {3} becomes {3, 0}. Rows break at ';', at a real line break and
// at a literal backslash-n, and "..." continues a row onto the next line. Text after the closing
// bracket is ignored, and an element may be an expression such as 2*3. A "-1" after a space starts
// a new element, and the empty row in ";;" is skipped.
INSTANTIATE_TEST_SUITE_P(Cases, MatrixLiteral,
                         testing::Values(LiteralCase{"[1 2 3; 4 5 6]", {{1, 2, 3}, {4, 5, 6}}},
                                         LiteralCase{"[1,2;3]", {{1, 2}, {3, 0}}},
                                         LiteralCase{"[1 2\r\n3 4]", {{1, 2}, {3, 4}}},
                                         LiteralCase{"[1 2\\n3 4]", {{1, 2}, {3, 4}}},
                                         LiteralCase{"[1 2 ...\r\n 3]", {{1, 2, 3}}},
                                         LiteralCase{"[1 2]*3", {{1, 2}}},
                                         LiteralCase{"[ 1 ,  2 ; 3 , 4 ]", {{1, 2}, {3, 4}}},
                                         LiteralCase{"[2*3 -1]", {{6, -1}}},
                                         LiteralCase{"[1;;2]", {{1}, {2}}}));

TEST(MatrixCommand, LiteralFailures) {
  TMatrixCommand m;
  // A function call inside a literal element is not accepted: the message is set and that element
  // becomes NaN.
  TDynArray got = m.ParseMATLAB("[max(1,2) 3]", false);
  EXPECT_NE(m.LastError(), "");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(std::isnan(got[0][0]));
  // A later success clears the message.
  m.ParseMATLAB("[1]", false);
  EXPECT_EQ(m.LastError(), "");
}

TEST(MatrixCommand, EmptyLiteralAndEmptyCellsAreMissingValues) {
  TMatrixCommand m;
  TDynArray empty = m.ParseMATLAB("[]", false);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(std::isnan(empty[0][0]));
  // An empty table cell is written as an empty element and must read back as empty.
  TDynArray gap = m.ParseMATLAB("[1,,3]", false);
  ASSERT_EQ(gap[0].size(), 3u);
  EXPECT_EQ(gap[0][0], 1);
  EXPECT_TRUE(std::isnan(gap[0][1]));
  EXPECT_EQ(gap[0][2], 3);
}

TEST(MatrixCommand, GeneratingCommands) {
  TMatrixCommand m;
  // In 2*ones(3)+1 the call fixes a 3x3 size and the arithmetic around it applies to every cell,
  // giving 3 throughout. setdiagon writes 5 on the diagonal of the zeros.
  EXPECT_EQ(m.ParseMATLAB("2*ones(3)+1", false), TDynArray(3, std::vector<double>(3, 3)));
  EXPECT_EQ(m.ParseMATLAB("zeros(2,3)", false), TDynArray(2, std::vector<double>(3, 0)));
  EXPECT_EQ(m.ParseMATLAB("eye(3)", false), (TDynArray{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(m.ParseMATLAB("repmat(4,1,2)", false), (TDynArray{{4, 4}}));
  EXPECT_EQ(m.ParseMATLAB("setdiagon(zeros(2),5)", false), (TDynArray{{5, 0}, {0, 5}}));
  EXPECT_EQ(m.ParseMATLAB("7+zeros(2,3)", false), TDynArray(2, std::vector<double>(3, 7)));
  EXPECT_EQ(m.LastError(), "");
}

TEST(MatrixCommand, WholePowersKeepExponentsBeyond32Bits) {
  TMatrixCommand m;
  // The exponent exceeds 32 bits, so it must be used in full: 0.5 to that power is 0, and 2 to the
  // power 4294967298 overflows with a message.
  EXPECT_EQ(m.ParseMATLAB("0.5^4294967295+zeros(2)", false),
            TDynArray(2, std::vector<double>(2, 0)));
  EXPECT_EQ(m.ParseMATLAB("[1 0.5^4294967295]", false), (TDynArray{{1, 0}}));
  EXPECT_EQ(m.LastError(), "");
  m.ParseMATLAB("[2^4294967298 1]", false);
  EXPECT_EQ(m.LastError(), "Error in math expression: Floating point overflow");
}

TEST(MatrixCommand, RandomCommands) {
  TMatrixCommand m;
  TDynArray r = m.ParseMATLAB("randi(10,2,3)", false);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[0].size(), 3u);
  for (const auto& row : r)
    for (double v : row) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 10);
      EXPECT_EQ(v, std::floor(v));
    }
  // The 4x4 result must equal its own transpose.
  TDynArray s = m.ParseMATLAB("sprandsym(4,0.5)", false);
  ASSERT_EQ(s.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      EXPECT_EQ(s[i][j], s[j][i]);
  // Only the first call sets the size; the second is a random term per cell.
  TDynArray sum = m.ParseMATLAB("rand(2)+rand(2)", false);
  ASSERT_EQ(sum.size(), 2u);
  EXPECT_EQ(sum[0].size(), 2u);
  for (const auto& row : sum)
    for (double v : row) {
      // Each cell is the sum of two terms in [0, 1), so it stays within [0, 2).
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 2);
    }
}

TEST(MatrixCommand, BadSizesFailWithMessage) {
  TMatrixCommand m;
  TDynArray got = m.ParseMATLAB("zeros(a)", false);
  // A size must be an integer, and the message quotes the text that failed.
  EXPECT_EQ(m.LastError(), "'a' is not a valid integer value");
  EXPECT_TRUE(std::isnan(got[0][0]));
  // Sizes that would exhaust memory are refused instead of allocated.
  m.ParseMATLAB("zeros(1000000,1000000)", false);
  EXPECT_NE(m.LastError().find("too large"), std::string::npos);
  m.ParseMATLAB("ones(-3)", false);
  EXPECT_NE(m.LastError(), "");
}

TEST(MatrixCommand, CheckOnly) {
  TMatrixCommand m;
  // In check-only mode the unknown name a passes, while a stray "(" and an unclosed call each set
  // a message.
  m.ParseMATLAB("[1 2; 3 a]", true);
  EXPECT_EQ(m.LastError(), "");
  m.ParseMATLAB("[1 2; 3 (]", true);
  EXPECT_NE(m.LastError(), "");
  m.ParseMATLAB("zeros(3", true);
  EXPECT_NE(m.LastError(), "");
}

TEST(MatrixCommand, GetColRow) {
  TMatrixCommand m;
  int c = 0, r = 0;
  // GetColRow reports columns first and then rows, the reverse of the call's (rows, cols) order;
  // an empty literal gives -1 for both.
  m.GetColRow("zeros(2,5)", c, r);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(r, 2);
  m.GetColRow("[]", c, r);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
}

TEST(MatrixCommand, SetColRowOfGeneratingCommands) {
  struct Case {
    const char* Text;
    int Rows, Cols;
    const char* Expected;
  } cases[] = {
      {"7+zeros(2,3)", 1, 1, "7"},
      {"zeros(2,3)", 1, 1, "0"},
      {"ones(3)", 1, 1, "1"},
      {"ones(3)", 2, 4, "ones(2,4)"},
      {"sprand(3,3,0.5)", 4, 5, "sprand(4,5,0.5)"},
      {"repmat(A,2)", 3, 4, "repmat(A,3,4)"},
      {"randi(9,2,2)", 1, 3, "randi(9,1,3)"},
      {"2*eye(2)", 3, 3, "2*eye(3,3)"},
  };
  for (const Case& k : cases) {
    TMatrixCommand m;
    TDynArray table;
    // A 1x1 size turns a generating command into its single value. Any other size rewrites the
    // size arguments in place, keeping the density 0.5, randi's 9, repmat's A and any factor in
    // front.
    EXPECT_EQ(m.SetColRow(k.Text, k.Rows, k.Cols, table), k.Expected) << k.Text;
  }
}

TEST(MatrixCommand, SetColRowOfLiterals) {
  TMatrixCommand m;
  TDynArray table;
  // For a literal, SetColRow returns an empty text and fills the table instead. Growing the 2x2
  // literal to 3x3 pads with 0, "[5 5]" becomes two rows of 5, and "3" becomes {3, 3}.
  EXPECT_EQ(m.SetColRow("[1 2; 3 4]", 3, 3, table), "");
  EXPECT_EQ(table, (TDynArray{{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}));
  EXPECT_EQ(m.SetColRow("[5 5]", 2, 2, table), "");
  EXPECT_EQ(table, (TDynArray{{5, 5}, {5, 5}}));
  EXPECT_EQ(m.SetColRow("3", 1, 2, table), "");
  EXPECT_EQ(table, (TDynArray{{3, 3}}));
}

TEST(MatrixCommand, FindCall) {
  // "eye" is not reported inside "speye".
  TFoundCall c = FindCall("2*speye(3)", "eye");
  EXPECT_FALSE(c.Found);
  c = FindCall("x+max(a,(b,c)) ", "max(");
  ASSERT_TRUE(c.Found);
  // Pos 2 is where "max(" starts, and Length 12 runs through its closing bracket. The comma inside
  // (b,c) does not split the arguments.
  EXPECT_EQ(c.Pos, 2u);
  EXPECT_EQ(c.Length, 12u);
  EXPECT_EQ(c.Args, (std::vector<std::string>{"a", "(b,c)"}));
}

TEST(MatrixCommand, IsNumberText) {
  // Surrounding spaces are allowed, and NaN counts as a number in either case; sums, brackets and
  // calls do not count.
  for (const char* yes : {"1.5", "-2e3", "NaN", "nan", " 7 "})
    EXPECT_TRUE(IsNumberText(yes)) << yes;
  for (const char* no : {"a", "1+2", "[1]", "zeros(2)"})
    EXPECT_FALSE(IsNumberText(no)) << no;
}

TEST(MatrixCommand, TableToCommand) {
  using Table = std::vector<std::vector<std::string>>;
  EXPECT_EQ(TableToCommand(Table{{"7"}}), "7");
  // A uniform table becomes value+zeros(rows,cols), but all 0 and all 1 use zeros and ones
  // directly and an identity uses eye. Anything else becomes a literal, where an empty cell stays
  // empty.
  EXPECT_EQ(TableToCommand(Table(2, {"7", "7", "7"})), "7+zeros(2,3)");
  EXPECT_EQ(TableToCommand(Table(2, {"0", "0"})), "zeros(2,2)");
  EXPECT_EQ(TableToCommand(Table(3, {"1"})), "ones(3,1)");
  EXPECT_EQ(TableToCommand(Table{{"1", "0"}, {"0", "1"}}), "eye(2,2)");
  EXPECT_EQ(TableToCommand(Table{{"1", "2"}, {"3", ""}}), "[1,2;3,]");
}

TEST(MatrixCommand, NumberTexts) {
  EXPECT_EQ(MatrixCellText(0.1), "0.1");
  EXPECT_EQ(MatrixCellText(std::nan("")), "");
  // 0.1+0.2 needs 17 significant digits to read back as the same double. NaN becomes an empty cell
  // text but "NaN" as a number text.
  EXPECT_EQ(ShortestNumberText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(ShortestNumberText(std::nan("")), "NaN");
}

} // namespace
