/*
 * Moves the matrix editor's cells through a TTextGrid in both directions. Copying renders a
 * rectangle of them as tab-separated text. Pasting either takes one plain line as the command, or
 * parses the text into a grid built from the present cells and copies that grid back.
 */
#include "editor/matrix_clipboard.h"

#include "modelfile/text_file.h"
#include "modelfile/text_grid.h"

namespace {

// The grid width comes from the first row, relying on every row being as long; no rows give an
// empty grid.
TTextGrid ToGrid(const TMatrixCells& cells) {
  const int rows = static_cast<int>(cells.size());
  TTextGrid grid(rows ? static_cast<int>(cells[0].size()) : 0, rows);
  for (int row = 0; row < rows; ++row) {
    const auto& texts = cells[static_cast<size_t>(row)];
    for (int col = 0; col < static_cast<int>(texts.size()); ++col)
      grid.SetCell(col, row, texts[static_cast<size_t>(col)]);
  }
  return grid;
}

// Strips any run of CR and LF at the end only, so "sin(t)\r\n" becomes "sin(t)" while "a\nb" keeps
// its inner line end.
std::string_view WithoutTrailingLineEnds(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

} // namespace

std::string MatrixCellsText(const TMatrixCells& cells, TGridRect rect) {
  return GridToText(ToGrid(cells), rect, '\t');
}

bool IsCommandPaste(std::string_view text) {
  return WithoutTrailingLineEnds(text).find_first_of("\t\n") == std::string_view::npos;
}

std::string PastedCommand(std::string_view text) {
  return std::string(WithoutTrailingLineEnds(text));
}

std::string PasteIntoCells(TMatrixCells& cells, std::string_view text) {
  TTextGrid grid = ToGrid(cells);
  try {
    TextToGrid(text, grid, '\t', 0, 0);
  } catch (const ETextFileError& e) {
    return e.what();
  }
  // Nothing is assigned to cells until the final swap, so a parse error or an oversized result
  // leaves them as they were. Comparing rows with MaxMatrixCells / cols never forms the product,
  // so it cannot overflow.
  const long long rows = grid.RowCount();
  const long long cols = grid.ColCount();
  // Ragged lines make the table as wide as the widest and as long as all of them together.
  if (cols > 0 && rows > MaxMatrixCells / cols)
    return "Cannot paste a table of " + std::to_string(rows) + " x " + std::to_string(cols) +
           " cells (at most " + std::to_string(MaxMatrixCells) + " cells)";
  TMatrixCells pasted(static_cast<size_t>(rows),
                      std::vector<std::string>(static_cast<size_t>(cols)));
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      pasted[static_cast<size_t>(row)][static_cast<size_t>(col)] = grid.Cell(col, row);
  cells.swap(pasted);
  return "";
}
