#pragma once
// The matrix editor's table on the clipboard: tab-separated text out, and a pasted text either
// taken as the command or spread over the cells.
#include "editor/matrix_editing.h"
#include "modelfile/grid_text.h"

#include <string>
#include <string_view>

// The cells of the rectangle as tab-separated lines.
std::string MatrixCellsText(const TMatrixCells& cells, TGridRect rect);

// A text of one line without a tab is a command; anything else is table cells. Line ends after
// the single line do not make it a table.
bool IsCommandPaste(std::string_view text);
// The command a command paste stands for: the text without its trailing line ends.
std::string PastedCommand(std::string_view text);

// Pastes the tab-separated text with its first field at the first cell; the table grows to hold
// it and cells the text does not reach keep their text. A result of more than MaxMatrixCells cells
// leaves the cells alone and returns the message why.
std::string PasteIntoCells(TMatrixCells& cells, std::string_view text);
