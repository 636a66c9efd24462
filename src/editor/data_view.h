#pragma once
// The data page without widgets: the filter list, the view of one symbol's column (or of the
// whole table), merging the view back into the table, cell checks, row and column editing and
// the series of the preview chart.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTextGrid;
class TTovalComponent;
class TTovalModel;

// "[No filter]" (no component) or "%s only" with the component whose symbol it shows.
struct TDataFilterEntry {
  std::string Text;
  TTovalComponent* Component = nullptr;
};

inline constexpr const char* NoFilterText = "[No filter]";

// "[No filter]", then an entry for the edited component and for every component with data, in
// model order.
std::vector<TDataFilterEntry> DataFilterEntries(const TTovalModel& model,
                                                const TTovalComponent* edited);

// Index of the entry of the component, or 0 ("[No filter]") when it has none.
int FilterIndexOf(const std::vector<TDataFilterEntry>& entries, const TTovalComponent* comp);

// The symbol an entry shows: empty for "[No filter]".
std::string FilterSymbol(const TDataFilterEntry& entry);

// Fills the view: two columns "t" and the symbol holding, in table order, the rows whose time and
// value are both numbers (an empty 2 x 100 view when the table has no column for the symbol), or a
// copy of the whole table for an empty symbol. A table without any text gets the header "t".
void FillDataView(TTextGrid& table, const std::string& symbol, TTextGrid& view);

// Asks which view column (from 0) holds what the question names; the reply read as a whole number.
using TAskColumn = std::function<int(const std::string& question, const std::string& defaultText)>;

// A reply to a column question or a count prompt read as a whole number; -1 when it is none.
int ReadWholeNumber(std::string_view reply);

// Merges the view back into the table: the symbol's column replaced by the view's numeric rows
// (matched by the exact time text) when currentSymbol names a component of the model, the whole
// view copied when it is empty, nothing for "-1" or an unknown symbol. Then the time column is
// moved to column 0. After a merge the table has at least 2 columns and 10 rows.
void MergeDataView(TTextGrid& table, const TTextGrid& view, const std::string& currentSymbol,
                   const TTovalModel& model, const TAskColumn& askColumn);

// A filter change: the view merged back, then refilled for the entry. Returns the new current
// symbol (empty for "[No filter]").
std::string ChangeDataFilter(TTextGrid& table, TTextGrid& view, const std::string& currentSymbol,
                             const TDataFilterEntry& entry, const TTovalModel& model,
                             const TAskColumn& askColumn);

// A cell text a data row accepts: a number, "nan" in any case, or blank.
bool IsCellValue(const std::string& text);
// The question for a cell text that is no value.
std::string NotANumberQuestion(const std::string& text);
// What a data cell takes after the question: the reply when it is a value, else "NaN".
std::string CorrectedCellValue(const std::string& reply);

// Inserts empty rows or columns after the given one; nothing for a count below 1 or when the grid
// would grow beyond a sane size.
void InsertGridRows(TTextGrid& grid, int afterRow, int count);
void InsertGridColumns(TTextGrid& grid, int afterCol, int count);
// Removes a row or column; the ones after it move up or left.
void DeleteGridRow(TTextGrid& grid, int row);
void DeleteGridColumn(TTextGrid& grid, int col);

// "Row" is enabled except on the header row; "Column" only with "[No filter]" and when the column
// is not the time column.
bool CanDeleteDataRow(const TTextGrid& view, int row);
bool CanDeleteDataColumn(const TTextGrid& view, const std::string& currentSymbol, int col);

struct TObservedPoint {
  double Time = 0;
  double Value = 0;
  int Row = 0;
};

// One series per view column after the first: "Observed " and its header, and the points of the
// rows where the time (column 0) and the value both read as numbers.
struct TObservedSeries {
  std::string Caption;
  int Column = 0;
  std::vector<TObservedPoint> Points;
};

std::vector<TObservedSeries> ObservedSeries(const TTextGrid& view);
