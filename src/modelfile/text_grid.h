#pragma once
// The data side of a string grid: text cells addressed by column, then row, both from 0.
// Cells written beyond the row or column count are kept; the counts only decide what the
// grid shows and what the routines walk over.
#include <string>
#include <vector>

class TTextGrid {
public:
  TTextGrid() = default;
  TTextGrid(int colCount, int rowCount) : FColCount(colCount), FRowCount(rowCount) {}

  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  void SetColCount(int n) { FColCount = n < 0 ? 0 : n; }
  void SetRowCount(int n) { FRowCount = n < 0 ? 0 : n; }

  // The current cell (the cursor of the grid).
  int Col = 0;
  int Row = 0;

  // An empty text for a cell never written.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  // Empties every cell and sets both counts to the given size.
  void Clear(int colCount = 0, int rowCount = 0);

private:
  int FColCount = 0;
  int FRowCount = 0;
  std::vector<std::vector<std::string>> FCells; // [row][col], grown on demand
};
