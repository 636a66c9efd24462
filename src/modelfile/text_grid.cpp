/*
 * Keeps cells in ragged rows that grow only when a non-empty text is written; reads past the
 * stored data return one shared empty string, and the counts and cursor are kept apart from the
 * stored cells.
 */
#include "modelfile/text_grid.h"

namespace {
const std::string EmptyCell;
}

const std::string& TTextGrid::Cell(int col, int row) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(FCells.size()))
    return EmptyCell;
  const auto& r = FCells[static_cast<size_t>(row)];
  if (col >= static_cast<int>(r.size()))
    return EmptyCell;
  return r[static_cast<size_t>(col)];
}

void TTextGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || col < 0)
    return;
  if (row >= static_cast<int>(FCells.size())) {
    // An empty text past the stored cells stores nothing, since Cell already returns an empty text
    // there.
    if (text.empty())
      return;
    FCells.resize(static_cast<size_t>(row) + 1);
  }
  auto& r = FCells[static_cast<size_t>(row)];
  if (col >= static_cast<int>(r.size())) {
    if (text.empty())
      return;
    r.resize(static_cast<size_t>(col) + 1);
  }
  r[static_cast<size_t>(col)] = std::move(text);
}

void TTextGrid::Clear(int colCount, int rowCount) {
  FCells.clear();
  SetColCount(colCount);
  SetRowCount(rowCount);
  Col = Row = 0;
}
