/*
 * Checks the editor's data-view helpers. A filter list picks a component symbol, and FillDataView
 * copies that symbol's time and value rows from the model's data table into a view grid.
 * MergeDataView writes an edited view back into the table, asking through a callback when it
 * cannot find a column. ChangeDataFilter chains the two: it merges the current view, then refills
 * the view for the new filter. The remaining tests cover cell checks, whole-number replies, row
 * and column insertion and deletion with their enabling rules, and the observed series a view
 * yields for a preview.
 */
#include "editor/data_view.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives every test a model with E, N and P, and an ask callback that records each question with
// its default text. The callback replies with whatever Answer holds, so a test can script the
// user's choice and count how often a merge asked.
class DataViewTest : public DataTest {
public:
  TTovalComponent* E = Add(ctExternvar, "E");
  TTovalComponent* N = Add(ctStatevar, "N");
  TTovalComponent* P = Add(ctStatevar, "P");

  std::vector<std::string> Questions;
  std::vector<std::string> Defaults;
  // The column index every question returns; tests set it before merging.
  int Answer = 0;
  TAskColumn Ask = [this](const std::string& question, const std::string& defaultText) {
    Questions.push_back(question);
    Defaults.push_back(defaultText);
    return Answer;
  };

  // Merges with the fixture's model and recording callback, so any merge here can be checked for
  // questions asked.
  void Merge(TTextGrid& table, const TTextGrid& view, const std::string& symbol) {
    MergeDataView(table, view, symbol, model, Ask);
  }
};

// N has no data but is listed because it is the edited component. Entries after the first come in
// the order E, N, P.
TEST_F(DataViewTest, FilterEntriesListTheEditedComponentAndThoseWithData) {
  P->SetHasData(true);
  E->SetHasData(true);
  std::vector<TDataFilterEntry> entries = DataFilterEntries(model, N);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Text, "[No filter]");
  EXPECT_EQ(entries[0].Component, nullptr);
  EXPECT_EQ(entries[1].Text, "E only");
  EXPECT_EQ(entries[2].Text, "N only");
  EXPECT_EQ(entries[2].Component, N);
  EXPECT_EQ(entries[3].Text, "P only");
  EXPECT_EQ(FilterIndexOf(entries, N), 2);
  EXPECT_EQ(FilterSymbol(entries[2]), "N");
  // The no-filter entry carries no component, so its symbol is empty, which FillDataView takes to
  // mean the whole table.
  EXPECT_EQ(FilterSymbol(entries[0]), "");

  // With no edited component N drops out, leaving three entries. FilterIndexOf then falls back to
  // 0, the no-filter entry, both for a component missing from the list and for nullptr.
  entries = DataFilterEntries(model, nullptr);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].Text, "P only");
  EXPECT_EQ(FilterIndexOf(entries, N), 0);
  EXPECT_EQ(FilterIndexOf(entries, nullptr), 0);
}

// A row is kept only if its time is a number and its N cell is neither empty nor NaN. Of the five
// data rows, "1,NaN", "2," and "x,7" fall out, leaving 0,5 and 3,8.
TEST_F(DataViewTest, ASymbolViewHoldsTheRowsWithTimeAndValue) {
  TTextGrid table = MakeGrid({{"t", "E", "N"},
                              {"0", "1", "5"},
                              {"1", "2", "NaN"},
                              {"2", "3", ""},
                              {"x", "", "7"},
                              {"3", "", "8"}});
  TTextGrid view;
  FillDataView(table, "N", view);
  EXPECT_EQ(GridRows(view), "t,N|0,5|3,8");
  EXPECT_EQ(view.ColCount(), 2);
  EXPECT_EQ(view.RowCount(), 3);

  // A symbol without a column gives just the header. The view still has 100 rows, the extra ones
  // blank.
  FillDataView(table, "P", view);
  EXPECT_EQ(GridRows(view), "t,P");
  EXPECT_EQ(view.ColCount(), 2);
  EXPECT_EQ(view.RowCount(), 100);

  // An empty symbol copies the whole table, row count included.
  FillDataView(table, "", view);
  EXPECT_EQ(GridRows(view), GridRows(table));
  EXPECT_EQ(view.RowCount(), table.RowCount());
}

// FillDataView writes the 't' header into an empty table itself. A table headed "time" has no 't'
// column, so it is left alone and the view gets the header only, with no rows.
TEST_F(DataViewTest, AnEmptyTableStartsWithTimeButATableWithTextIsKept) {
  TTextGrid table;
  TTextGrid view;
  FillDataView(table, "N", view);
  EXPECT_EQ(GridRows(table), "t");
  EXPECT_EQ(GridRows(view), "t,N");

  TTextGrid foreign = MakeGrid({{"time", "N"}, {"1", "5"}});
  FillDataView(foreign, "N", view);
  EXPECT_EQ(GridRows(foreign), "time,N|1,5");
  EXPECT_EQ(GridRows(view), "t,N");
}

// The view's rows go into the table sorted by time. Time 2 overwrites 9 with 4, time 1 ends with 3
// and no trace of NaN, time 5 with "x" is dropped, and time 0, absent from the view, loses its N
// value. The new row leaves E blank. The second merge adds no second N column, and the table is
// padded to 10 rows.
TEST_F(DataViewTest, MergingASymbolReplacesItsColumnOnce) {
  TTextGrid table = MakeGrid({{"t", "N", "E"}, {"0", "9", "7"}, {"2", "9", "8"}});
  const TTextGrid view = MakeGrid({{"t", "N"}, {"2", "4"}, {"1", "NaN"}, {"1", "3"}, {"5", "x"}});
  Merge(table, view, "N");
  Merge(table, view, "N");
  EXPECT_EQ(GridRows(table), "t,N,E|0,,7|1,3,|2,4,8");
  EXPECT_EQ(table.ColCount(), 3);
  EXPECT_EQ(table.RowCount(), 10);
  EXPECT_TRUE(Questions.empty());
}

// Times are compared as text, so "1.0" misses "1" and gets a row of its own, blank under E.
TEST_F(DataViewTest, RowsAreMatchedByTheExactTimeText) {
  TTextGrid table = MakeGrid({{"t", "E"}, {"1", "7"}});
  Merge(table, MakeGrid({{"t", "N"}, {"1.0", "3"}}), "N");
  EXPECT_EQ(table.RowCount(), 10);
  EXPECT_EQ(GridRows(table), "t,E,N|1,7,|1.0,,3");
}

// Time goes to the first column and rows are sorted by it: 2,5 and 1,6 become 1,6 then 2,5. With
// an empty symbol the same reordering applies to a whole-table copy.
TEST_F(DataViewTest, TimeIsMovedToTheFirstColumn) {
  TTextGrid table;
  Merge(table, MakeGrid({{"N", "t"}, {"5", "2"}, {"6", "1"}}), "N");
  EXPECT_EQ(GridRows(table), "t,N|1,6|2,5");

  TTextGrid copied;
  Merge(copied, MakeGrid({{"N", "t"}, {"5", "2"}}), "");
  EXPECT_EQ(GridRows(copied), "t,N|2,5");
}

// In a whole-table view the only data column may be deleted. Merging the one-column view back
// still leaves the table two columns wide, with time and a blank column.
TEST_F(DataViewTest, DeletingTheLastDataColumnKeepsTwoColumns) {
  TTextGrid table = MakeGrid({{"t", "N"}, {"1", "5"}});
  TTextGrid view;
  FillDataView(table, "", view);
  ASSERT_TRUE(CanDeleteDataColumn(view, "", 1));
  DeleteGridColumn(view, 1);
  EXPECT_EQ(view.ColCount(), 1);
  Merge(table, view, "");
  EXPECT_EQ(table.ColCount(), 2);
  EXPECT_EQ(table.RowCount(), 10);
  EXPECT_EQ(GridRows(table), "t,|1,");

  // A symbol view emptied by hand takes its column away.
  TTextGrid other = MakeGrid({{"t", "N", "E"}, {"1", "5", "6"}});
  // A header-only E view removes the E column from the table instead of blanking it.
  Merge(other, MakeGrid({{"t", "E"}}), "E");
  EXPECT_EQ(GridRows(other), "t,N|1,5");
  EXPECT_EQ(other.ColCount(), 2);
}

// "-1", "X" and the time header "t" name no model component, so no data is merged. The table is
// only reordered to put time first, and it is not padded to 10 rows.
TEST_F(DataViewTest, NothingIsMergedWithoutASymbolOfTheModel) {
  const TTextGrid view = MakeGrid({{"t", "X"}, {"1", "5"}});
  for (const char* symbol : {"-1", "X", "t"}) {
    TTextGrid table = MakeGrid({{"E", "t"}, {"7", "0"}});
    Merge(table, view, symbol);
    EXPECT_EQ(GridRows(table), "t,E|0,7") << symbol;
    EXPECT_EQ(table.RowCount(), 2) << symbol;
  }
}

// With no 't' column in the view, the callback is asked once with default "1". Answer 0 picks
// "time", and the data lands under the headers t and N.
TEST_F(DataViewTest, MissingViewColumnsAreAskedFor) {
  TTextGrid table;
  Answer = 0;
  Merge(table, MakeGrid({{"time", "N"}, {"1", "5"}}), "N");
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Cannot find time in the table, which column is time?");
  EXPECT_EQ(Defaults[0], "1");
  EXPECT_EQ(GridRows(table), "t,N|1,5");

  Questions.clear();
  Defaults.clear();
  Answer = 1;
  TTextGrid second;
  // With the symbol's column missing, the question quotes the symbol and the default text carries
  // a leading space. Answer 1 picks "Nx" as N's column.
  Merge(second, MakeGrid({{"t", "Nx"}, {"1", "5"}}), "N");
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Cannot find \"N\" in the table, which column is \"N\" ?");
  EXPECT_EQ(Defaults[0], " 1");
  EXPECT_EQ(GridRows(second), "t,N|1,5");
}

TEST_F(DataViewTest, AnswersOutsideTheViewMergeNothing) {
  // Answers that name no column of this two-column view, whether negative, one past the end or
  // huge, leave the table as it was.
  for (int answer : {-1, 2, 1000000}) {
    Answer = answer;
    TTextGrid table = MakeGrid({{"t", "E"}, {"1", "7"}});
    Merge(table, MakeGrid({{"a", "b"}, {"1", "5"}}), "N");
    EXPECT_EQ(GridRows(table), "t,E|1,7") << answer;
  }
  // Without a way to ask, the default answers.
  TTextGrid table;
  // A null callback takes the default answer "1", which here points at "time", the second column.
  MergeDataView(table, MakeGrid({{"N", "time"}, {"5", "1"}}), "N", model, nullptr);
  EXPECT_EQ(GridRows(table), "t,N|1,5");
}

// Each change merges the current view under the current symbol, refills the view for the new entry
// and returns that entry's symbol. The starting symbol "-1" merges nothing. The 4 typed for N
// reaches the table before the whole table is shown, and the 3 typed for E reaches it before the
// switch to E.
TEST_F(DataViewTest, AFilterChangeMergesThenRefills) {
  TTextGrid table = MakeGrid({{"t", "N", "E"}, {"0", "1", "2"}});
  TTextGrid view;
  std::string current = ChangeDataFilter(table, view, "-1", {"N only", N}, model, Ask);
  EXPECT_EQ(current, "N");
  EXPECT_EQ(GridRows(view), "t,N|0,1");
  view.SetCell(1, 1, "4");
  current = ChangeDataFilter(table, view, current, {"[No filter]", nullptr}, model, Ask);
  EXPECT_EQ(current, "");
  EXPECT_EQ(GridRows(view), "t,N,E|0,4,2");
  view.SetCell(2, 1, "3");
  ChangeDataFilter(table, view, current, {"E only", E}, model, Ask);
  EXPECT_EQ(GridRows(table), "t,N,E|0,4,3");
  EXPECT_EQ(GridRows(view), "t,E|0,3");
}

// Numbers, NaN in any case, and blank or all-space text are accepted, and CorrectedCellValue keeps
// them as they are. Comma decimals, a lone exponent or sign, "inf" and text after "nan" are
// refused and become "NaN".
TEST(DataCells, WhatADataCellAccepts) {
  struct TCase {
    std::string Text;
    bool Accepted;
  } cases[] = {
      {"1", true},     {"-2.5e-3", true}, {"NaN", true}, {"nan", true},  {"nAN", true},
      {"", true},      {"  ", true},      {"x", false},  {"1,5", false}, {"e5", false},
      {"nan1", false}, {"inf", false},    {"-", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IsCellValue(c.Text), c.Accepted) << c.Text;
    EXPECT_EQ(CorrectedCellValue(c.Text), c.Accepted ? c.Text : "NaN") << c.Text;
  }
  EXPECT_EQ(NotANumberQuestion("abc"), "\"abc\" is not a valid number, please edit");
}

// Only a whole number within int range is read, with a leading space allowed. Empty, fractional,
// non-numeric or too-large replies give -1.
TEST(DataCells, WholeNumberReplies) {
  struct TCase {
    std::string Reply;
    int Expected;
  } cases[] = {{"10", 10},  {" 1", 1}, {"-3", -3},         {"", -1},
               {"2.5", -1}, {"x", -1}, {"99999999999", -1}};
  for (const TCase& c : cases)
    EXPECT_EQ(ReadWholeNumber(c.Reply), c.Expected) << c.Reply;
}

// Rows and columns go in after the given index. Two rows after row 1 push old row 2 down to row 4
// and leave rows 2 and 3 blank; one column after column 0 lands between t and N.
TEST(DataRowsAndColumns, InsertAfterTheCurrentOne) {
  TTextGrid grid = MakeGrid({{"t", "N"}, {"1", "5"}, {"2", "6"}});
  InsertGridRows(grid, 1, 2);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cell(0, 4), "2");
  EXPECT_EQ(grid.Cell(0, 2), "");
  InsertGridColumns(grid, 0, 1);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(GridRows(grid), "t,,N|1,,5|2,,6");
  InsertGridColumns(grid, 2, 1);
  EXPECT_EQ(GridRows(grid), "t,,N,|1,,5,|2,,6,");

  const std::string before = GridRows(grid);
  // Zero, negative and very large counts change neither cells nor sizes.
  for (int count : {0, -5, 2000000000}) {
    InsertGridRows(grid, 1, count);
    InsertGridColumns(grid, 1, count);
  }
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(GridRows(grid), before);
}

// Deleting shifts later rows up and later columns left, and shrinks the count.
TEST(DataRowsAndColumns, DeleteMovesTheRestUpOrLeft) {
  TTextGrid grid = MakeGrid({{"t", "N", "E"}, {"1", "5", "7"}, {"2", "6", "8"}});
  DeleteGridRow(grid, 1);
  EXPECT_EQ(GridRows(grid), "t,N,E|2,6,8");
  EXPECT_EQ(grid.RowCount(), 2);
  DeleteGridColumn(grid, 1);
  EXPECT_EQ(GridRows(grid), "t,E|2,8");
  // Indexes outside the grid, past the end or negative, change nothing.
  DeleteGridRow(grid, 5);
  DeleteGridColumn(grid, -1);
  EXPECT_EQ(GridRows(grid), "t,E|2,8");
  // What moved away must not come back when the grid grows again.
  grid.SetColCount(3);
  grid.SetRowCount(3);
  EXPECT_EQ(GridRows(grid), "t,E,|2,8,");
}

// Only data rows can be deleted: not header row 0 and not past the last row. In a whole-table view
// a column can go unless it is time, found by its header, here in column 1. No column can go once
// a symbol is set or when the index lies outside the grid.
TEST(DataRowsAndColumns, EnablingRules) {
  const TTextGrid grid = MakeGrid({{"N", "t"}, {"1", "5"}});
  EXPECT_FALSE(CanDeleteDataRow(grid, 0));
  EXPECT_TRUE(CanDeleteDataRow(grid, 1));
  EXPECT_FALSE(CanDeleteDataRow(grid, 2));
  EXPECT_TRUE(CanDeleteDataColumn(grid, "", 0));
  EXPECT_FALSE(CanDeleteDataColumn(grid, "", 1));
  EXPECT_FALSE(CanDeleteDataColumn(grid, "N", 0));
  EXPECT_FALSE(CanDeleteDataColumn(grid, "", 2));
}

// There is one series per column after the first, captioned "Observed " plus the header. A point
// needs a numeric time and value, so N loses the "x" row, and E loses both that row and its NaN
// row. Row keeps the grid row, so it is 3 for the last line, where "-1e1" reads as -10. An empty
// grid gives no series.
TEST(DataPreview, OneSeriesPerColumnAfterTheFirst) {
  const TTextGrid view =
      MakeGrid({{"t", "N", "E"}, {"0", "1", "NaN"}, {"x", "2", "3"}, {"2", "-1e1", "4"}});
  const std::vector<TObservedSeries> series = ObservedSeries(view);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].Caption, "Observed N");
  EXPECT_EQ(series[0].Column, 1);
  ASSERT_EQ(series[0].Points.size(), 2u);
  EXPECT_EQ(series[0].Points[1].Time, 2.0);
  EXPECT_EQ(series[0].Points[1].Value, -10.0);
  EXPECT_EQ(series[0].Points[1].Row, 3);
  EXPECT_EQ(series[1].Caption, "Observed E");
  ASSERT_EQ(series[1].Points.size(), 1u);
  EXPECT_EQ(series[1].Points[0].Row, 3);
  EXPECT_TRUE(ObservedSeries(TTextGrid()).empty());
}

} // namespace
