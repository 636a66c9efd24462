/*
 * Tests for storing a data table inside scheme lines and in separate data files. AddToScheme
 * appends a "%[data]" marker and the table's non-blank rows to scheme lines, and ReadScheme turns
 * the rows after the marker back into a grid. SaveDatafile and OpenDataFile write and read tab
 * files, keeping a backup of the previous file. The Table and TabText helpers convert between tab
 * text and grids, so each expectation can be written as one string.
 */
#include "modelfile/data_block.h"
#include "temp_folder.h"

#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// Parses tab-separated CRLF text into an empty grid, starting at the top-left cell.
TTextGrid Table(const std::string& tabText) {
  TTextGrid grid;
  TextToGrid(tabText, grid, '\t', 0, 0);
  return grid;
}

// Writes the whole grid back as tab text with one CRLF line per row, so two grids compare as two
// strings.
std::string TabText(const TTextGrid& grid) {
  return GridToText(grid, WholeGrid(grid), '\t');
}

} // namespace

TEST(DataBlock, AddToSchemeAppendsTheNonBlankRows) {
  struct TCase {
    TTextGrid Table;
    TLines Scheme;
    TLines Expected;
  };
  // Five rows, of which rows 2 to 4 are empty except for a single space in column 0 of row 3; the
  // expected scheme holds only the first two rows, so whitespace-only rows count as blank.
  TTextGrid withBlankRows = Table("t\tX\r\n0\t1\r\n");
  withBlankRows.SetRowCount(5);
  withBlankRows.SetCell(0, 3, " ");
  // The scheme's own blank and whitespace-only lines stay as they are. A row such as "1\t" with
  // one empty cell is written because it is not wholly blank, and a grid with no non-blank rows
  // adds no marker at all.
  const std::vector<TCase> cases = {
      {Table("t\tX\r\n0\t1\r\n1\t\r\n"),
       {"%com=x", "", " \t"},
       {"%com=x", "%[data]", "t\tX", "0\t1", "1\t"}},
      {Table("t\tX\r\n"), {"%com=x"}, {"%com=x", "%[data]", "t\tX"}},
      {withBlankRows, {}, {"%[data]", "t\tX", "0\t1"}},
      {TTextGrid(2, 10), {"%com=x", ""}, {"%com=x", ""}},
      {TTextGrid(), {"%com=x"}, {"%com=x"}},
  };
  for (auto c : cases) {
    AddToScheme(c.Table, c.Scheme);
    EXPECT_EQ(c.Scheme, c.Expected);
  }
}

TEST(DataBlock, ReadSchemeTakesTheRowsAfterTheMarker) {
  struct TCase {
    TLines Scheme;
    std::string Table;
  };
  // Rows are padded to the widest row: the trailing tabs of "1\t\t" make three columns, so "t\tX"
  // comes back as "t\tX\t". Runs of spaces separate cells like a tab, a marker with no rows gives
  // an empty grid, and a second "%[data]" is read as an ordinary data row.
  const std::vector<TCase> cases = {
      {{"%com=x", "%[data]", "t\tX", "0\t1", "1\t\t"}, "t\tX\t\r\n0\t1\t\r\n1\t\t\r\n"},
      {{"%[data]", "t X", "0   1"}, "t\tX\r\n0\t1\r\n"},
      {{"%[data]"}, ""},
      {{"%[data]", "t\tX", "%[data]", "5\t6"}, "t\tX\r\n%[data]\t\r\n5\t6\r\n"},
  };
  for (const auto& c : cases) {
    // Each case starts from a non-empty grid, so equality shows the table is replaced, not merged.
    TTextGrid table = Table("old\r\n");
    ASSERT_TRUE(ReadScheme(c.Scheme, table));
    EXPECT_EQ(TabText(table), c.Table);
  }

  TTextGrid untouched = Table("old\r\n");
  // A marker preceded by a space is not recognized: ReadScheme returns false and leaves the grid
  // as it was.
  EXPECT_FALSE(ReadScheme({"%com=x", " %[data]", "t\tX"}, untouched));
  EXPECT_EQ(TabText(untouched), "old\r\n");
}

TEST(DataBlock, TableSurvivesTheModelFile) {
  // Empty cells in the middle and at the end of rows must survive the trip through the scheme
  // lines, with a settings line before the marker.
  const TTextGrid table = Table("t\tN\tP\r\n0\t1.5\t\r\n1\t\t3\r\n");
  TLines scheme{"%dat=-intern"};
  AddToScheme(table, scheme);
  TTextGrid read;
  ASSERT_TRUE(ReadScheme(scheme, read));
  EXPECT_EQ(TabText(read), TabText(table));
}

TEST(DataFile, SavedWithBackupAndOpenedAgain) {
  TTempFolder folder;
  const fs::path file = folder.Path / "obs.txt";
  SaveDatafile(Table("t\tX\r\n0\t1\r\n"), file);
  // The second save moves the first file to "obs.~txt", the backup name formed from the old
  // extension.
  SaveDatafile(Table("t\tX\r\n0\t2\r\n"), file);
  EXPECT_EQ(ReadTextFile(file), "t\tX\r\n0\t2\r\n");
  EXPECT_EQ(ReadTextFile(folder.Path / "obs.~txt"), "t\tX\r\n0\t1\r\n");

  // The grid starts at 4 columns and 3 rows; opening the file replaces it completely with the 2 by
  // 2 table from the file.
  TTextGrid table = Table("a\tb\tc\td\r\n1\t2\t3\t4\r\n5\r\n");
  ASSERT_TRUE(OpenDataFile(file, table));
  EXPECT_EQ(TabText(table), "t\tX\r\n0\t2\r\n");

  // Saving to an empty name writes nothing, so the folder still holds only the file and its
  // backup.
  SaveDatafile(table, "");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path), fs::directory_iterator()), 2);
}

// A table keeps empty rows as room to grow; the file would otherwise hold lines of bare TABs.
TEST(DataFile, BlankRowsAreNotWritten) {
  TTempFolder folder;
  const fs::path file = folder.Path / "obs.txt";
  TTextGrid table = Table("t\tX\r\n0\t1\r\n");
  // Adds eight empty rows below the two filled ones.
  table.SetRowCount(10);
  SaveDatafile(table, file);
  EXPECT_EQ(ReadTextFile(file), "t\tX\r\n0\t1\r\n");
}

TEST(DataFile, OpenReadsCommaFilesAndLeavesTheTableForMissingOnes) {
  TTextGrid table;
  // A comma-separated file is read into the same tab grid, and its empty cell is kept.
  ASSERT_TRUE(OpenDataFile(Data("data_comma.csv"), table));
  EXPECT_EQ(TabText(table), "t\tN\tP\r\n0\t1.5\t2\r\n1\t\t3\r\n");

  // A missing file returns false and the table keeps the 3 rows it already had.
  EXPECT_FALSE(OpenDataFile(Data("missing.txt"), table));
  EXPECT_EQ(table.RowCount(), 3);
}

TEST(DataFile, DamagedFilesOpenWithoutHarm) {
  TTempFolder folder;
  // The fixed seed makes the 100000 random bytes, which include NULs and line breaks, the same on
  // every run.
  std::mt19937 random(11);
  std::string junk;
  for (int i = 0; i < 100000; ++i)
    junk += static_cast<char>(random() & 0xFF);
  SaveTextFile(folder.Path / "junk.txt", junk, sbNoBackup);
  TTextGrid table;
  ASSERT_TRUE(OpenDataFile(folder.Path / "junk.txt", table));
  EXPECT_GT(table.RowCount(), 0);
  TLines scheme;
  AddToScheme(table, scheme);
  TTextGrid read;
  ASSERT_TRUE(ReadScheme(scheme, read));

  // 1 << 20 = 1048576 commas with no line break read as one row of 1048577 empty cells, since each
  // comma separates two cells.
  SaveTextFile(folder.Path / "wide.txt", std::string(1 << 20, ','), sbNoBackup);
  ASSERT_TRUE(OpenDataFile(folder.Path / "wide.txt", table));
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.ColCount(), (1 << 20) + 1);
}
