/*
 * Tests for the conversions between text and grids and for the grid file helpers. TextToGrid
 * parses separated text into a TTextGrid at a given position, growing it as needed, and GridToText
 * writes a rectangle back with CRLF rows. SortGridRows orders data rows by a numeric key and drops
 * rows that are not numbers, and IsNumber and TryStrToNumber accept only complete decimal numbers.
 * The backup functions move a file aside under a "~" extension, and SaveGridToFile and
 * LoadGridFromFile round-trip grids. Cells and ReadBytes turn grids and files into strings that
 * expectations can compare.
 */
#include "modelfile/grid_text.h"
#include "temp_folder.h"

#include "modelfile/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cells the counts cover, rows joined by "|" and cells by ",".
std::string Cells(const TTextGrid& grid) {
  // Covers exactly RowCount by ColCount cells, so padding added to short rows shows up as empty
  // cells between commas.
  std::string out;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (row > 0)
      out += "|";
    for (int col = 0; col < grid.ColCount(); ++col) {
      if (col > 0)
        out += ",";
      out += grid.Cell(col, row);
    }
  }
  return out;
}

std::string ReadBytes(const fs::path& file) {
  std::string bytes;
  // Binary mode keeps the CR bytes, so CRLF output compares exactly; a file that cannot be opened
  // gives an empty string.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f)
    return bytes;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

} // namespace

struct TTextToGridCase {
  std::string Text;
  char Separator;
  int Cols;
  int Rows;
  std::string Cells;
};

TEST(TextToGrid, FillsAnEmptyGridFromTheText) {
  // Empty lines are skipped and a lone CR ends a row. A NUL byte also ends a row ("a\tb\0c\td"
  // gives two rows), and a trailing separator adds an empty column. Runs of spaces count as one
  // separator but two commas enclose an empty cell, short rows are padded, and text holding only
  // line breaks gives a 0 by 0 grid.
  const std::vector<TTextToGridCase> cases = {
      {"1\t2\r\n3\t4\r\n", '\t', 2, 2, "1,2|3,4"},
      {"1\t2\r\n3\t4", '\t', 2, 2, "1,2|3,4"},
      {"1\t2\n\n\r\n3\t4\r", '\t', 2, 2, "1,2|3,4"},
      {"1   2", ' ', 2, 1, "1,2"},
      {"1,,2", ',', 3, 1, "1,,2"},
      {"1,2,\r\n", ',', 3, 1, "1,2,"},
      {std::string("a\tb\0c\td", 7), '\t', 2, 2, "a,b|c,d"},
      {"1\t2\t3\r\n4", '\t', 3, 2, "1,2,3|4,,"},
      {"", '\t', 0, 0, ""},
      {"\r\n\r\n", '\t', 0, 0, ""},
  };
  for (const auto& c : cases) {
    TTextGrid grid;
    TextToGrid(c.Text, grid, c.Separator, 0, 0);
    EXPECT_EQ(grid.ColCount(), c.Cols) << c.Text;
    EXPECT_EQ(grid.RowCount(), c.Rows) << c.Text;
    EXPECT_EQ(Cells(grid), c.Cells) << c.Text;
  }
}

TEST(TextToGrid, PastingAtACellGrowsTheGridOnlyAsFarAsNeeded) {
  TTextGrid grid(4, 3);
  grid.SetCell(3, 2, "kept");
  // Pasting three rows of two cells at column 1, row 1 needs rows up to index 3, giving 4 rows,
  // while the columns fit in the existing 4. The "kept" cell outside the pasted block stays.
  TextToGrid("a\tb\r\nc\td\r\ne\tf\r\n", grid, '\t', 1, 1);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(Cells(grid), ",,,|,a,b,|,c,d,kept|,e,f,");

  // Here the fourth argument is the row and the fifth the column: seven values in row 0 from
  // column 2 fill columns 2 to 8, so the grid grows to 9 columns.
  TextToGrid("1\t2\t3\t4\t5\t6\t7", grid, '\t', 0, 2);
  EXPECT_EQ(grid.ColCount(), 9);
  EXPECT_EQ(grid.Cell(8, 0), "7");
}

TEST(GridToText, WritesTheRectangleRowByRowWithCrLf) {
  TTextGrid grid;
  TextToGrid("a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n", grid, '\t', 0, 0);
  EXPECT_EQ(GridToText(grid, WholeGrid(grid), '\t'), "a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n");
  // {1, 1, 2, 2} takes columns 1 and 2 of rows 1 and 2; in {0, 2, 0, 1} one end lies before its
  // start, so nothing is written.
  EXPECT_EQ(GridToText(grid, {1, 1, 2, 2}, ','), "e,f\r\nh,i\r\n");
  EXPECT_EQ(GridToText(grid, {0, 2, 0, 1}, '\t'), "");
}

TEST(SortGridRows, SortsByTheKeyAndDropsRowsWithoutNumbers) {
  TTextGrid grid;
  TextToGrid("t\tX\r\n2\t20\r\nx\t30\r\n1\t10\r\n3\tnone\r\n", grid, '\t', 0, 0);
  // The header row stays on top. The row keyed "x" and the row whose value is "none" are dropped,
  // the row count shrinks from 5 to 3, and the cells below the new last row are emptied.
  SortGridRows(grid, 0, 1);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Cells(grid), "t,X|1,10|2,20");
  EXPECT_EQ(grid.Cell(0, 3), "");
  EXPECT_EQ(grid.Cell(0, 4), "");
}

TEST(SortGridRows, KeepsUsableRowsWithKeysBeyondTheUnusableMarker) {
  TTextGrid grid;
  // A key as large as 1e200 still counts as usable and sorts after 5; only the "x" row is dropped.
  TextToGrid("t\tX\r\n1e200\t1\r\nx\t2\r\n5\t3\r\n", grid, '\t', 0, 0);
  SortGridRows(grid, 0, 1);
  EXPECT_EQ(Cells(grid), "t,X|5,3|1e200,1");
}

TEST(IsNumber, AcceptsOnlyCompleteDecimalNumbers) {
  // Leading or trailing blanks, a decimal comma, nan, inf, hex, an exponent without digits, a lone
  // sign or point, and a value that overflows a double (1e999) are all rejected.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},    {"e5", false},    {"E5", false},    {"1,5", false},   {"1.5", true},
      {"-2", true},   {"+2", true},     {"+-2", false},   {"--2", false},   {".5", true},
      {"1e-3", true}, {"1.5E+3", true}, {"1e", false},    {" 1", false},    {"1 ", false},
      {"nan", false}, {"inf", false},   {"-inf", false},  {"0x10", false},  {"1e999", false},
      {".", false},   {"-", false},     {"12abc", false}, {"1.2.3", false},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(IsNumber(text), expected) << '"' << text << '"';

  double value = 0;
  // TryStrToNumber reports success and writes the parsed value into its second argument.
  ASSERT_TRUE(TryStrToNumber("-1.25e2", value));
  EXPECT_DOUBLE_EQ(value, -125.0);
}

TEST(BackupFile, NamesTheBackupAfterTheOldExtension) {
  // "~" goes after the last dot of the file name; a name without an extension, or one ending in a
  // dot, gets ".~". A dot in a folder name does not count as an extension.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lake.ini", "lake.~ini"},     {"/m/lake", "/m/lake.~"},
      {"/m/lake.", "/m/lake.~"},     {"/m/sub.dir/lake", "/m/sub.dir/lake.~"},
      {"/m/a.b.txt", "/m/a.b.~txt"},
  };
  for (const auto& [name, backup] : cases)
    EXPECT_EQ(BackupFileName(name).string(), backup) << name;
}

TEST(BackupFile, MovesTheFileAndReplacesAnOlderBackup) {
  TTempFolder folder;
  const fs::path model = folder.Path / "lake.ini";
  const fs::path backup = folder.Path / "lake.~ini";

  SaveTextFile(model, "first", sbNoBackup);
  // BackupFile moves the file rather than copying it, overwrites an older backup, and does nothing
  // when the source is missing.
  BackupFile(model);
  EXPECT_FALSE(fs::exists(model));
  EXPECT_EQ(ReadBytes(backup), "first");

  SaveTextFile(model, "second", sbNoBackup);
  BackupFile(model);
  EXPECT_FALSE(fs::exists(model));
  EXPECT_EQ(ReadBytes(backup), "second");

  BackupFile(folder.Path / "missing.ini");
  EXPECT_FALSE(fs::exists(folder.Path / "missing.~ini"));
}

TEST(GridFile, SavedGridLoadsBackTheSame) {
  TTempFolder folder;
  TTextGrid grid;
  TextToGrid("t\tN\tP\r\n0\t1.5\t\r\n1\t\t3\r\n", grid, '\t', 0, 0);
  const fs::path file = folder.Path / "obs.txt";
  SaveGridToFile(grid, file);
  // The saved bytes are tab-separated with CRLF line ends, empty cells included.
  EXPECT_EQ(ReadBytes(file), "t\tN\tP\r\n0\t1.5\t\r\n1\t\t3\r\n");

  TTextGrid loaded;
  ASSERT_TRUE(LoadGridFromFile(file, loaded));
  EXPECT_EQ(Cells(loaded), Cells(grid));
}

TEST(GridFile, LoadChoosesTabOrComma) {
  TTextGrid comma;
  // The comma file is read as comma-separated. The tab file has a comma inside a cell, which stays
  // part of the cell "N,x" because tabs are chosen there.
  ASSERT_TRUE(LoadGridFromFile(Data("data_comma.csv"), comma));
  EXPECT_EQ(Cells(comma), "t,N,P|0,1.5,2|1,,3");

  TTextGrid tab;
  ASSERT_TRUE(LoadGridFromFile(Data("data_tab.txt"), tab));
  EXPECT_EQ(tab.ColCount(), 2);
  EXPECT_EQ(tab.Cell(1, 0), "N,x");
}

TEST(GridFile, LoadReportsMissingAndEmptyFiles) {
  TTempFolder folder;
  TTextGrid grid;
  // A missing file, a folder and an empty file all return false, and the grid is left with no
  // rows.
  EXPECT_FALSE(LoadGridFromFile(folder.Path / "missing.txt", grid));
  EXPECT_FALSE(LoadGridFromFile(folder.Path, grid));
  SaveTextFile(folder.Path / "empty.txt", "", sbNoBackup);
  EXPECT_FALSE(LoadGridFromFile(folder.Path / "empty.txt", grid));
  EXPECT_EQ(grid.RowCount(), 0);
}
