/*
 * Looks up, removes, renames and checks the symbol columns of a TTextGrid that holds observation
 * data, with headers in row 0 and times in column 0. Columns are found by exact header text.
 * Deleting a column shifts the cells to its right one place left, row by row, and then shrinks the
 * grid.
 */
#include "modelfile/observation_data.h"

#include "expr/text_trim.h"
#include "modelfile/text_grid.h"

#include <algorithm>
#include <cctype>

namespace {

// Case-insensitive: "NaN", "nan" and "NAN" all mark a missing value.
bool IsNaNText(const std::string& s) {
  return s.size() == 3 && std::tolower(static_cast<unsigned char>(s[0])) == 'n' &&
         std::tolower(static_cast<unsigned char>(s[1])) == 'a' &&
         std::tolower(static_cast<unsigned char>(s[2])) == 'n';
}

} // namespace

int HasData(const TTextGrid& grid, const std::string& Symb) {
  // Scans from the right, so the last matching column wins; column 0 is searched too.
  for (int c = grid.ColCount() - 1; c >= 0; --c)
    if (grid.Cell(c, 0) == Symb)
      return c;
  return -1;
}

void deletedata(TTextGrid& grid, const std::string& Symb) {
  int col = HasData(grid, Symb);
  if (col < 0)
    return;
  int last = grid.ColCount() - 1;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = col; c < last; ++c)
      grid.SetCell(c, r, grid.Cell(c + 1, r));
    // The freed last column is blanked before the grid loses it.
    grid.SetCell(last, r, "");
  }
  grid.SetColCount(last);
}

void RenameSymbolData(TTextGrid& grid, const std::string& Old, const std::string& New) {
  for (int c = 1; c < grid.ColCount(); ++c)
    if (grid.Cell(c, 0) == Old)
      grid.SetCell(c, 0, New);
}

bool HasAnyData(const TTextGrid& grid) {
  // Row 0 and column 0 are skipped, and a cell of spaces only counts as empty.
  for (int r = 1; r < grid.RowCount(); ++r) {
    for (int c = 1; c < grid.ColCount(); ++c) {
      std::string v = TrimBlanks(grid.Cell(c, r));
      if (!v.empty() && !IsNaNText(v))
        return true;
    }
  }
  return false;
}
