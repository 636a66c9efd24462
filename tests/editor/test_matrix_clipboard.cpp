/*
 * Checks the matrix grid's clipboard helpers. Text counts as a command when it is a single line
 * without tabs, a trailing line break aside; anything else is a table of tab-separated cells and
 * CRLF or LF lines, pasted from the first cell. Copying a rectangle gives tab-separated rows, each
 * ending in CRLF.
 */
#include "editor/matrix_clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(MatrixClipboard, CommandOrCells) {
  struct Case {
    const char* Text;
    bool Command;
  };
  const Case cases[] = {
      {"zeros(3)", true}, {"[1 2; 3 4]", true}, {"[1 2; 3 4]\r\n", true},    {"1\t2", false},
      {"1\r\n2", false},  {"1\n2", false},      {"1\t2\r\n3\t4\r\n", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCommandPaste(c.Text), c.Command) << c.Text;
  EXPECT_EQ(PastedCommand("ones(2)\r\n"), "ones(2)");
}

TEST(MatrixClipboard, PasteFillsFromTheFirstCellAndGrows) {
  TMatrixCells cells{{"a", "b"}, {"c", "d"}};
  // A short row keeps the old cell "d", and cells added for the wider paste are blank.
  EXPECT_EQ(PasteIntoCells(cells, "1\t2\t3\r\n4\r\n"), "");
  EXPECT_EQ(cells, (TMatrixCells{{"1", "2", "3"}, {"4", "d", ""}}));
  EXPECT_EQ(PasteIntoCells(cells, "\r\n\r\n5\r\n6\r\n7"), "");
  EXPECT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2], (std::vector<std::string>{"7", "", ""}));
}

TEST(MatrixClipboard, RefusesATableBeyondTheCellLimit) {
  TMatrixCells cells{{"1"}};
  // Few characters, but one wide line and many short ones make a huge rectangle.
  std::string text(3000, '\t');
  text += "\n";
  for (int i = 0; i < 3000; ++i)
    text += "1\n";
  const std::string error = PasteIntoCells(cells, text);
  EXPECT_NE(error.find("at most 4000000 cells"), std::string::npos) << error;
  EXPECT_EQ(cells, (TMatrixCells{{"1"}}));
}

TEST(MatrixClipboard, CopiesTheRectangleTabSeparated) {
  const TMatrixCells cells{{"1", "2", "3"}, {"4", "5", "6"}};
  // The rectangle reads left, top, right, bottom: {1,0,2,1} takes columns 1–2 of rows 0–1.
  EXPECT_EQ(MatrixCellsText(cells, {1, 0, 2, 1}), "2\t3\r\n5\t6\r\n");
  EXPECT_EQ(MatrixCellsText(cells, {0, 1, 0, 1}), "4\r\n");
}

} // namespace
