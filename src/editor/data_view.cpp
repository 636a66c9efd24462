/*
 * Keeps the observation data table and the data page's view grid in step. The view either copies
 * the whole table or shows only time and one symbol's numeric rows, and edits made in it are
 * merged back into the table. ChangeDataFilter merges the current view before filling the next
 * one. The file also supplies grid row and column insertion and deletion, cell checks that turn
 * bad entries into "NaN", and the observed series read from the view.
 */
#include "editor/data_view.h"

#include "expr/text_trim.h"
#include "editor/data_import.h"
#include "modelfile/grid_text.h"
#include "modelfile/text_grid.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Far beyond any data table, but small enough that a mistyped count cannot exhaust memory.
constexpr int MaxGridRows = 10'000'000;
constexpr int MaxGridCols = 10'000;

// Matches exactly three letters "nan" in any case, such as "NaN" or "nAn"; surrounding blanks make
// it fail.
bool IsNaNText(std::string_view s) {
  return s.size() == 3 && (s[0] == 'n' || s[0] == 'N') && (s[1] == 'a' || s[1] == 'A') &&
         (s[2] == 'n' || s[2] == 'N');
}

bool HasAnyText(const TTextGrid& grid) {
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      if (!TrimBlanksView(grid.Cell(col, row)).empty())
        return true;
  return false;
}

// Starts at row 1 so that a header alone does not count as a value.
bool ColumnHasValue(const TTextGrid& grid, int col) {
  for (int row = 1; row < grid.RowCount(); ++row)
    if (!TrimBlanksView(grid.Cell(col, row)).empty())
      return true;
  return false;
}

void MoveColumn(TTextGrid& grid, int from, int to) {
  for (int row = 0; row < grid.RowCount(); ++row)
    grid.SetCell(to, row, grid.Cell(from, row));
}

void EmptyColumn(TTextGrid& grid, int col) {
  for (int row = 0; row < grid.RowCount(); ++row)
    grid.SetCell(col, row, std::string());
}

void EmptyRow(TTextGrid& grid, int row) {
  for (int col = 0; col < grid.ColCount(); ++col)
    grid.SetCell(col, row, std::string());
}

// Columns without any value below the header go; the time column stays even when empty.
void RemoveEmptyColumns(TTextGrid& grid, int timeCol) {
  // Compacts in one pass, with kept counting the columns already placed: with t, x (empty) and y,
  // y moves to column 1 and the count drops to 2.
  int kept = 0;
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (col != timeCol && !ColumnHasValue(grid, col))
      continue;
    if (col != kept)
      MoveColumn(grid, col, kept);
    ++kept;
  }
  for (int col = kept; col < grid.ColCount(); ++col)
    EmptyColumn(grid, col);
  grid.SetColCount(kept);
}

// Pads the grid to at least 2 columns and 10 rows and never shrinks it.
void GiveMinimumSize(TTextGrid& grid) {
  grid.SetColCount(std::max(grid.ColCount(), 2));
  grid.SetRowCount(std::max(grid.RowCount(), 10));
}

// Exchanges whole columns, so the old column 0 ends up where t was; nothing happens when t is
// missing (-1) or already first (0).
void SwapTimeToFront(TTextGrid& grid) {
  const int timeCol = HeaderColumn(grid, "t");
  if (timeCol <= 0)
    return;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::string time = grid.Cell(timeCol, row);
    grid.SetCell(timeCol, row, grid.Cell(0, row));
    grid.SetCell(0, row, std::move(time));
  }
}

// Without a prompt the default text is parsed, giving -1 when it is not a whole number; the result
// is used directly as a view column index.
int AskFor(const TAskColumn& askColumn, const std::string& question,
           const std::string& defaultText) {
  if (!askColumn)
    return ReadWholeNumber(defaultText);
  return askColumn(question, defaultText);
}

void MergeSymbolColumn(TTextGrid& table, const TTextGrid& view, const std::string& symbol,
                       const TAskColumn& askColumn) {
  int viewTime = HeaderColumn(view, "t");
  if (viewTime < 0)
    viewTime = AskFor(askColumn, "Cannot find time in the table, which column is time?", "1");
  int viewValue = HeaderColumn(view, symbol);
  if (viewValue < 0)
    viewValue = AskFor(
        askColumn,
        "Cannot find \"" + symbol + "\" in the table, which column is \"" + symbol + "\" ?", " 1");

  // Both columns are settled before the index is built, so its row numbers refer to the table as
  // reset.
  const int timeCol = FindOrMakeTimeColumn(table);
  const int symbolCol = ResetSymbolColumn(table, symbol);
  TTimeRowIndex rows(table, timeCol);
  // Rows whose time or value is not a number are skipped. A time already in the table reuses its
  // row by exact text, so "0.50" does not match "0.5".
  for (int row = 1; row < view.RowCount(); ++row) {
    const std::string& time = view.Cell(viewTime, row);
    const std::string& value = view.Cell(viewValue, row);
    if (IsNumber(time) && IsNumber(value))
      table.SetCell(symbolCol, rows.RowFor(time), value);
  }
  // Sorting from row 1 keeps the header. If no row was merged, the symbol's emptied column is then
  // removed.
  SortGridRows(table, timeCol, 1);
  RemoveEmptyColumns(table, timeCol);
  GiveMinimumSize(table);
}

} // namespace

// The first entry is always the no-filter item without a component. After it, in model order,
// comes "<symbol> only" for each component that has data or is the edited one.
std::vector<TDataFilterEntry> DataFilterEntries(const TTovalModel& model,
                                                const TTovalComponent* edited) {
  std::vector<TDataFilterEntry> entries{{NoFilterText, nullptr}};
  for (const auto& comp : model.ComponentList())
    if (comp.get() == edited || comp->HasData())
      entries.push_back({comp->Symbol() + " only", comp.get()});
  return entries;
}

// A null or unlisted component both give 0, the no-filter entry.
int FilterIndexOf(const std::vector<TDataFilterEntry>& entries, const TTovalComponent* comp) {
  if (!comp)
    return 0;
  for (size_t k = 0; k < entries.size(); ++k)
    if (entries[k].Component == comp)
      return static_cast<int>(k);
  return 0;
}

std::string FilterSymbol(const TDataFilterEntry& entry) {
  return entry.Component ? entry.Component->Symbol() : std::string();
}

// With an empty symbol the view is a full copy. Otherwise it has two columns, t and the symbol,
// holding in table order only the rows where both are numbers.
void FillDataView(TTextGrid& table, const std::string& symbol, TTextGrid& view) {
  if (symbol.empty()) {
    view = table;
    return;
  }
  int timeCol = HeaderColumn(table, "t");
  // Only a table without any text starts afresh: one read from a file with another time header
  // keeps its text, so that it can be put right with "[No filter]".
  if (timeCol < 0 && !HasAnyText(table)) {
    // The table becomes a single cell headed "t".
    table.Clear(1, 1);
    table.SetCell(0, 0, "t");
    timeCol = 0;
  }
  // "t" as the symbol, or a symbol without a column, gives a view of 2 columns by 100 rows holding
  // only the headers.
  const int valueCol = symbol == "t" ? -1 : HeaderColumn(table, symbol);
  if (timeCol < 0 || valueCol < 0) {
    view.Clear(2, 100);
    view.SetCell(0, 0, "t");
    view.SetCell(1, 0, symbol);
    return;
  }
  // The view starts with its header row; viewRow counts the rows written, and the row count is set
  // to it at the end.
  view.Clear(2, 1);
  view.SetCell(0, 0, "t");
  view.SetCell(1, 0, symbol);
  int viewRow = 1;
  for (int row = 1; row < table.RowCount(); ++row) {
    const std::string& time = table.Cell(timeCol, row);
    const std::string& value = table.Cell(valueCol, row);
    if (!IsNumber(time) || !IsNumber(value))
      continue;
    view.SetCell(0, viewRow, time);
    view.SetCell(1, viewRow, value);
    ++viewRow;
  }
  view.SetRowCount(viewRow);
}

// The whole trimmed reply must be the integer: " 12 " gives 12, while "", "12a", "1.5" and
// out-of-range numbers give -1.
int ReadWholeNumber(std::string_view reply) {
  const std::string_view digits = TrimBlanksView(reply);
  int number = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  if (digits.empty() || ec != std::errc() || ptr != end)
    return -1;
  return number;
}

// For an empty symbol the view was a full copy, so it replaces the table. "-1", "t" and symbols
// without a component merge nothing. Every case ends by moving t to the front.
void MergeDataView(TTextGrid& table, const TTextGrid& view, const std::string& currentSymbol,
                   const TTovalModel& model, const TAskColumn& askColumn) {
  if (currentSymbol.empty()) {
    table = view;
    GiveMinimumSize(table);
  } else if (currentSymbol != "-1" && currentSymbol != "t" && model.FindComponent(currentSymbol)) {
    MergeSymbolColumn(table, view, currentSymbol, askColumn);
  }
  SwapTimeToFront(table);
}

std::string ChangeDataFilter(TTextGrid& table, TTextGrid& view, const std::string& currentSymbol,
                             const TDataFilterEntry& entry, const TTovalModel& model,
                             const TAskColumn& askColumn) {
  // The order matters: the current view's edits reach the table before the view is refilled for
  // the new filter. The function returns the new symbol, which is empty for no filter.
  MergeDataView(table, view, currentSymbol, model, askColumn);
  const std::string symbol = FilterSymbol(entry);
  FillDataView(table, symbol, view);
  return symbol;
}

bool IsCellValue(const std::string& text) {
  // A cell is accepted when it is blank, a number, or the text nan.
  return TrimBlanksView(text).empty() || IsNumber(text) || IsNaNText(text);
}

std::string NotANumberQuestion(const std::string& text) {
  return "\"" + text + "\" is not a valid number, please edit";
}

std::string CorrectedCellValue(const std::string& reply) {
  return IsCellValue(reply) ? reply : "NaN";
}

void InsertGridRows(TTextGrid& grid, int afterRow, int count) {
  // Counts below 1, or counts that would pass MaxGridRows, are ignored; the subtraction keeps the
  // check clear of int overflow.
  if (count < 1 || count > MaxGridRows - grid.RowCount())
    return;
  const int oldCount = grid.RowCount();
  // An afterRow of -1 inserts at the top, and positions past the end append. Rows are copied
  // bottom-up: with 5 rows, afterRow 1 and count 2, rows 2..4 go to 4..6 and rows 2 and 3 are
  // emptied.
  const int first = std::clamp(afterRow + 1, 0, oldCount);
  grid.SetRowCount(oldCount + count);
  for (int row = oldCount - 1; row >= first; --row)
    for (int col = 0; col < grid.ColCount(); ++col)
      grid.SetCell(col, row + count, grid.Cell(col, row));
  for (int row = first; row < first + count; ++row)
    EmptyRow(grid, row);
}

void InsertGridColumns(TTextGrid& grid, int afterCol, int count) {
  if (count < 1 || count > MaxGridCols - grid.ColCount())
    return;
  const int oldCount = grid.ColCount();
  const int first = std::clamp(afterCol + 1, 0, oldCount);
  grid.SetColCount(oldCount + count);
  for (int col = oldCount - 1; col >= first; --col)
    MoveColumn(grid, col, col + count);
  for (int col = first; col < first + count; ++col)
    EmptyColumn(grid, col);
}

void DeleteGridRow(TTextGrid& grid, int row) {
  // Out-of-range rows are ignored. The rows below shift up one, and the last is cleared before the
  // count shrinks.
  if (row < 0 || row >= grid.RowCount())
    return;
  const int last = grid.RowCount() - 1;
  for (int r = row; r < last; ++r)
    for (int col = 0; col < grid.ColCount(); ++col)
      grid.SetCell(col, r, grid.Cell(col, r + 1));
  EmptyRow(grid, last);
  grid.SetRowCount(last);
}

void DeleteGridColumn(TTextGrid& grid, int col) {
  if (col < 0 || col >= grid.ColCount())
    return;
  const int last = grid.ColCount() - 1;
  for (int c = col; c < last; ++c)
    MoveColumn(grid, c + 1, c);
  EmptyColumn(grid, last);
  grid.SetColCount(last);
}

bool CanDeleteDataRow(const TTextGrid& view, int row) {
  // Row 0 is the header and cannot be deleted.
  return row >= 1 && row < view.RowCount();
}

bool CanDeleteDataColumn(const TTextGrid& view, const std::string& currentSymbol, int col) {
  // Columns can be deleted only in the unfiltered view, and never the one headed "t".
  return currentSymbol.empty() && col >= 0 && col < view.ColCount() && view.Cell(col, 0) != "t";
}

// Builds one series per column after the first, with column 0 as time. Points keep their view row,
// and cells that TryStrToNumber cannot read are skipped, so a series can be empty.
std::vector<TObservedSeries> ObservedSeries(const TTextGrid& view) {
  std::vector<TObservedSeries> series;
  for (int col = 1; col < view.ColCount(); ++col) {
    TObservedSeries one;
    one.Caption = "Observed " + view.Cell(col, 0);
    one.Column = col;
    for (int row = 1; row < view.RowCount(); ++row) {
      TObservedPoint point;
      point.Row = row;
      if (TryStrToNumber(view.Cell(0, row), point.Time) &&
          TryStrToNumber(view.Cell(col, row), point.Value))
        one.Points.push_back(point);
    }
    series.push_back(std::move(one));
  }
  return series;
}
