#pragma once
// Tables of text cells exchanged as delimited text: with files, the clipboard and the data block
// of the model file. Plus the backup rename and the number test that the model and data files use.
#include "modelfile/text_grid.h"

#include <filesystem>
#include <string>
#include <string_view>

// Inclusive cell indexes.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = -1;
  int Bottom = -1;
};

// Every cell the grid's counts cover.
TGridRect WholeGrid(const TTextGrid& grid);

// For each row top to bottom, its cells joined by the separator, followed by CR LF.
std::string GridToText(const TTextGrid& grid, TGridRect rect, char separator);

// The most cells, rows times columns, a text may fill: two million rows of ten columns. The
// routines walk every cell of that rectangle, so a text of many short rows and one long one
// would otherwise take hours and gigabytes.
inline constexpr long long MaxGridCells = 20'000'000;

// Fills the grid from the text, the first field at (startCol, startRow), growing the grid as
// needed. A field ends at the separator, CR, LF or NUL; a line end or NUL ends the row, and empty
// lines make no rows. With the blank as separator a run of blanks is one separator. Throws
// ETextFileError, the grid partly filled, when the text would need more than MaxGridCells.
void TextToGrid(std::string_view text, TTextGrid& grid, char separator, int startRow, int startCol);

// Creates or replaces the file with the whole grid, TAB separated. Throws ETextFileError.
void SaveGridToFile(const TTextGrid& grid, const std::filesystem::path& fileName);

// False when the file does not exist; otherwise reads it into the grid (TAB separated when the
// text holds a TAB, else comma separated) and tells whether it held a line. Throws ETextFileError
// when the file cannot be read.
bool LoadGridFromFile(const std::filesystem::path& fileName, TTextGrid& grid);

// Sorts the rows from firstRow on by the number in keyCol and removes the rows that lack a number
// there or in every other column.
void SortGridRows(TTextGrid& grid, int keyCol, int firstRow);

// Locale independent: "." as decimal point, optional sign and exponent, nothing else around.
bool TryStrToNumber(std::string_view text, double& value);
bool IsNumber(std::string_view text);

// The extension replaced by ".~" and the old extension without its dot: lake.ini -> lake.~ini.
std::filesystem::path BackupFileName(const std::filesystem::path& fileName);

// Moves an existing file to its backup name, replacing an older backup; a failed move is silent.
void BackupFile(const std::filesystem::path& fileName);
